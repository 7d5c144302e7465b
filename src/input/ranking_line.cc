#include "input/ranking_line.h"

#include <algorithm>
#include <cstring>

namespace kvscorer {
namespace {

constexpr int kRankColumn = 1;
constexpr int kRankWidth = 4;
constexpr int kNameColumn = 6;
constexpr int kNameWidth = 28;
constexpr int kSecondNameColumn = 51;
constexpr int kSecondNameWidth = 28;

// A blank, or one of the control characters tab, line feed, vertical tab, form feed and
// carriage return, which stand together from 9 to 13.
bool isWhiteSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The characters of `width` columns from `column` on, ending where the line's own characters
// end: at its length, its line end (only ever its last character) or a terminator inside it.
std::string_view columns(const LineBuffer& line, int column, int width) {
  int length =
      line.length > 0 && line.text[line.length - 1] == '\n' ? line.length - 1 : line.length;
  int end = std::min(length, column + width);
  if (end <= column) return {};
  std::size_t span = static_cast<std::size_t>(end - column);
  const char* first = line.text + column;
  if (!line.mayHoldTerminator) return std::string_view(first, span);
  if (const void* terminator = std::memchr(first, '\0', span)) {
    span = static_cast<std::size_t>(static_cast<const char*>(terminator) - first);
  }
  return std::string_view(first, span);
}

}  // namespace

std::int32_t leadingNumber(std::string_view text) {
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end && isWhiteSpace(*at)) ++at;
  bool negative = false;
  if (at < end && (*at == '+' || *at == '-')) negative = *at++ == '-';
  // Every caller hands over at most a few characters, so the value cannot overflow; the
  // bound of nine digits only guards a misuse.
  const char* last = end - at > 9 ? at + 9 : end;
  std::int32_t value = 0;
  for (; at < last && static_cast<unsigned char>(*at - '0') < 10; ++at)
    value = value * 10 + (*at - '0');
  return negative ? -value : value;
}

std::int16_t rankOfLine(const LineBuffer& line) {
  // A row of a ranking bulletin holds "(%3d)": three columns, blank-filled on the left, read
  // here at once; any other field the general way.
  if (line.length >= kRankColumn + kRankWidth && line.text[kRankColumn + 3] == ')') {
    auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    char hundreds = line.text[kRankColumn];
    char tens = line.text[kRankColumn + 1];
    char ones = line.text[kRankColumn + 2];
    if (digit(ones) && digit(tens) && digit(hundreds)) {
      return static_cast<std::int16_t>(100 * (hundreds - '0') + 10 * (tens - '0') + (ones - '0'));
    }
    if (digit(ones) && digit(tens) && hundreds == ' ') {
      return static_cast<std::int16_t>(10 * (tens - '0') + (ones - '0'));
    }
    if (digit(ones) && tens == ' ' && hundreds == ' ') return static_cast<std::int16_t>(ones - '0');
  }
  // The rank field may hold the line end of a short line, or a terminator: the number ends
  // at either, as at any other character that is not part of it.
  int end = std::min(line.length, kRankColumn + kRankWidth);
  if (end <= kRankColumn) return 0;
  return static_cast<std::int16_t>(leadingNumber(
      std::string_view(line.text + kRankColumn, static_cast<std::size_t>(end - kRankColumn))));
}

std::string_view nameOfLine(const LineBuffer& line) {
  return columns(line, kNameColumn, kNameWidth);
}

std::string_view secondNameOfLine(const LineBuffer& line) {
  return columns(line, kSecondNameColumn, kSecondNameWidth);
}

}  // namespace kvscorer
