// The version of the scorer, shown in its banner and in the first line of every bulletin.
#pragma once

namespace kvscorer {

inline constexpr const char* kVersionText = "1.0";

}  // namespace kvscorer
