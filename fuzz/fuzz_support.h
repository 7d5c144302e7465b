// What the fuzz targets share: a scratch data directory of the process.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace kvscorer::fuzzing {

// A directory of this process's own, emptied of bulletins on every call.
const std::filesystem::path& scratchDirectory();
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kvscorer::fuzzing
