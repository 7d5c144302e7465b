// printf-style formatting into a string, for the console and for the messages of a run.
#pragma once

#include <cstdarg>
#include <string>

namespace kvscorer {

std::string formatText(const char* format, std::va_list arguments);
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kvscorer
