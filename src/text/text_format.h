// printf-style formatting into a string, for the console and for the messages of a run:
// byte for byte what the C library's vsnprintf writes. The flags '-', '0', '+' and ' ', the
// widths and precisions (digits or '*'), the lengths hh, h, l, ll, z, j, t and the
// conversions d, i, u, x, X, o, c, s and %% are formatted here, so that a run maps none of the
// C library's printf code; a format with anything else, a null %s or a field wider than a
// megabyte goes whole to vsnprintf.
// Gain: about 100 KB less peak memory per full-scale run (HACKING.md, "Benchmarks").
#pragma once

#include <cstdarg>
#include <string>

namespace kvscorer {

std::string formatText(const char* format, std::va_list arguments);
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kvscorer
