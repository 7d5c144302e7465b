// Code page 437 as Unicode, for the standings that leave the BBS as UTF-8 (the JSON file and
// the web page).
//
// The callers' terminals show the bytes from 0x80 up as the letters, symbols and
// box-drawing characters of code page 437, so names and the league id carry them; a web
// page or a JSON reader shows the same characters once they are decoded. Bytes below 0x80
// are ASCII and stay as they are.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kvscorer {

// The code point of each byte from 0x80 to 0xFF, at the byte less 0x80: 0x80 is U+00C7 (Ç),
// 0xC4 U+2500 (─), 0xFF U+00A0 (the no-break space).
extern const std::array<char16_t, 128> kCp437HighCodePoints;

// The code point of one byte of code page 437.
inline char16_t cp437CodePoint(unsigned char byte) {
  return byte < 0x80 ? char16_t{byte} : kCp437HighCodePoints[byte - 0x80];
}

// Text of code page 437 in UTF-8.
std::string utf8FromCp437(std::string_view cp437);

}  // namespace kvscorer
