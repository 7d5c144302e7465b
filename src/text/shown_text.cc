#include "text/shown_text.h"

namespace kvscorer {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 where none starts
// there: the lead byte sets the length and the range of the byte after it, which rules out
// overlong forms, the surrogates and code points beyond U+10FFFF.
std::size_t wellFormedLength(std::string_view text) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t at = 2; at < length; ++at) {
    if (byte(at) < 0x80 || byte(at) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string shownText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) c = shownByte(c);
  return shown;
}

std::string shownOnConsole(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      shown += byte == 0 ? '?' : shownByte(text[at]);
      ++at;
      continue;
    }
    const std::size_t length = wellFormedLength(text.substr(at));
    if (length == 0) {
      shown += '?';
      ++at;
    } else {
      // U+0080 to U+009F are C2 80 to C2 9F.
      const bool c1 = byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
      if (c1) {
        shown += '?';
      } else {
        shown.append(text.substr(at, length));
      }
      at += length;
    }
  }
  return shown;
}

}  // namespace kvscorer
