#include "common/leading_number.h"

namespace kvscorer {
namespace {

// A blank, or one of the control characters from tab to carriage return, which stand
// together from 9 to 13.
bool isWhiteSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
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

bool isWholeNumber(std::string_view text) {
  std::size_t at = 0;
  auto skipWhiteSpace = [&] {
    while (at < text.size() && isWhiteSpace(text[at])) ++at;
  };
  skipWhiteSpace();
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t digits = at;
  while (at < text.size() && static_cast<unsigned char>(text[at] - '0') < 10) ++at;
  if (at == digits) return false;
  skipWhiteSpace();
  return at == text.size();
}

}  // namespace kvscorer
