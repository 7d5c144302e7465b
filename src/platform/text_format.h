// printf-style formatting, for the formatted writes of the console and the bulletin files.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace kvscorer {

std::string formatText(const char* format, std::va_list arguments);

// Formats into `out` exactly as vsnprintf would, for the conversions that the bulletins use
// (%d and %s, with the flags "-" and "0", a width and a precision), much faster, with every
// line end written as CR LF, as DOS text holds it. `literal` is a format of static storage
// (a literal of the program): it is parsed once and then found by its
// address: the bulletins write the same dozen literals thousands of times. Returns -1, and
// leaves the arguments to the caller to format otherwise, when the literal holds anything
// else or the text does not fit in `size` − 1 characters. Not for use from more than one thread.
int formatDosLiteral(char* out, std::size_t size, const char* literal, std::va_list arguments);

}  // namespace kvscorer
