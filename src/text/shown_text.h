// The shown form of every text that comes from outside the program: the names of systems and
// players, the league id, and the paths and link texts that messages name.
//
// One byte rule: each byte from 0x01 to 0x1F, and 0x7F, is shown as "?". Such bytes are
// control codes to whatever shows the text (a caller's terminal, the sysop's terminal), and an
// escape sequence in a name or a path could clear a screen, move the cursor or set the
// clipboard. Every other byte stays as it is: ordinary text is shown byte for byte.
//
// The bulletins keep the bytes from 0x80 up, the letters of code page 437 (shownText). The
// console and the messages on it (shownOnConsole) also show as "?" what a terminal of today
// takes for a C1 control: each byte that is not part of well-formed UTF-8, such as a lone
// 0x9B (the 8-bit CSI), and each code point from U+0080 to U+009F; a path in UTF-8 shows as
// it is. Nothing ends a text in a message, so a NUL there is shown as "?" too.
//
// The rule is the byte rule only: where a name is cut and where it ends are the names' own
// (common/shown_name.h).
#pragma once

#include <string>
#include <string_view>

namespace kvscorer {

// Whether the byte rule shows `byte` as "?".
constexpr bool isControlByte(unsigned char byte) {
  return (byte >= 0x01 && byte < 0x20) || byte == 0x7F;
}

// A byte as the byte rule shows it.
constexpr char shownByte(char c) {
  return isControlByte(static_cast<unsigned char>(c)) ? '?' : c;
}

// `text` as a bulletin, the JSON file and the page show it.
std::string shownText(std::string_view text);

// `text` as the console and its messages show it.
std::string shownOnConsole(std::string_view text);

}  // namespace kvscorer
