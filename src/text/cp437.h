// Bulletin literals in code page 437.
//
// The bulletins' borders are box-drawing characters, one byte each in code page 437. The
// literals stay readable in the source as UTF-8 and are turned into those bytes when the
// program is compiled: "───┐"_cp437 is the text "\xC4\xC4\xC4\xBF". A character outside
// ASCII and the box-drawing set does not compile. The result is a literal for formatDos.
#pragma once

#include <cstddef>

#include "text/dos_literal.h"

namespace kvscorer {

// The code page 437 byte of a box-drawing character, from the last byte of its UTF-8 form
// (E2 94 xx); 0 for one that code page 437 lacks.
constexpr char cp437BoxDrawing(unsigned char last) {
  switch (last) {
    case 0x80:
      return static_cast<char>(196);  // ─
    case 0x82:
      return static_cast<char>(179);  // │
    case 0x8C:
      return static_cast<char>(218);  // ┌
    case 0x90:
      return static_cast<char>(191);  // ┐
    case 0x94:
      return static_cast<char>(192);  // └
    case 0x98:
      return static_cast<char>(217);  // ┘
    default:
      return 0;
  }
}

template <std::size_t N>
struct Cp437Literal {
  char text[N] = {};

  consteval Cp437Literal(const char (&utf8)[N]) {
    std::size_t length = 0;
    for (std::size_t at = 0; at + 1 < N;) {
      unsigned char lead = static_cast<unsigned char>(utf8[at]);
      if (lead < 0x80) {
        text[length++] = utf8[at++];
        continue;
      }
      // The box-drawing characters of the bulletins, U+2500 to U+253F, are E2 94 xx in UTF-8.
      if (at + 3 >= N || lead != 0xE2 || static_cast<unsigned char>(utf8[at + 1]) != 0x94) {
        throw "only ASCII and the box-drawing characters of code page 437 may stand here";
      }
      char box = cp437BoxDrawing(static_cast<unsigned char>(utf8[at + 2]));
      if (box == 0) throw "not a box-drawing character of code page 437";
      text[length++] = box;
      at += 3;
    }
  }
};

template <Cp437Literal L>
consteval LiteralText<sizeof L.text> operator""_cp437() {
  return LiteralText<sizeof L.text>(L.text);
}

}  // namespace kvscorer
