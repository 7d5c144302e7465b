// printf-style formatting, for the console.
#pragma once

#include <cstdarg>
#include <string>

namespace kvscorer {

std::string formatText(const char* format, std::va_list arguments);

}  // namespace kvscorer
