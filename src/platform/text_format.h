// printf-style formatting into a string, for the formatted writes of the console and of the
// bulletin files.
#pragma once

#include <cstdarg>
#include <string>

namespace kvscorer {

std::string formatText(const char* format, std::va_list arguments);

}  // namespace kvscorer
