// The leading number of a text, as the weights of the configuration file and the rank fields
// of ranking lines are read: white space (blank, tab, line feed, vertical tab, form feed,
// carriage return) skipped, one optional sign, then decimal digits up to the first other
// character; 0 when no digit follows.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvscorer {

std::int32_t leadingNumber(std::string_view text);

// Whether `text` is a whole number and nothing else: white space, one optional sign, at least
// one decimal digit, white space.
bool isWholeNumber(std::string_view text);

}  // namespace kvscorer
