// printf-style formatting, for the formatted writes of the console and the bulletin files.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace kvscorer {

std::string formatText(const char* format, std::va_list arguments);

// Formats into `out` exactly as vsnprintf would, for the conversions that the bulletins use
// (%d and %s, with the flags "-" and "0", a width and a precision, and %%), much faster.
// Returns the length written, or -1 when the format holds anything else or the text does
// not fit in `size` − 1 characters; the caller then formats with vsnprintf.
int formatSimple(char* out, std::size_t size, const char* format, std::va_list arguments);

}  // namespace kvscorer
