#include "text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kvscorer {
namespace {

using namespace std::string_literals;

// Every byte alone: the byte rule shows 0x01 to 0x1F and 0x7F as "?", the bulletins keep the
// rest, NUL and the bytes of code page 437 among them. On the console no byte from 0x80 up is
// UTF-8 alone, and NUL is shown too.
TEST(ShownText, EveryByteAlone) {
  for (int value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const std::string byte(1, static_cast<char>(value));
    const bool control = (value >= 0x01 && value <= 0x1F) || value == 0x7F;
    EXPECT_EQ(shownText(byte), control ? "?" : byte);
    const bool printable = value >= 0x20 && value <= 0x7E;
    EXPECT_EQ(shownOnConsole(byte), printable ? byte : "?");
  }
}

TEST(ShownText, TextsFromOutside) {
  std::string everyControlByte;
  for (int byte = 1; byte < 0x20; ++byte) everyControlByte += static_cast<char>(byte);
  everyControlByte += '\x7f';
  const struct {
    const char* what;
    std::string text;
    std::string inBulletins;
    std::string onConsole;
  } cases[] = {
      {"ordinary text", "/srv/bbs/league 42", "/srv/bbs/league 42", "/srv/bbs/league 42"},
      {"every control byte", everyControlByte, std::string(32, '?'), std::string(32, '?')},
      {"CSI ESC [ 2 J", "\x1b[2J", "?[2J", "?[2J"},
      {"OSC 52, which sets the clipboard", "d\x1b]52;c;cm0gLXJmIH4=\x07", "d?]52;c;cm0gLXJmIH4=?",
       "d?]52;c;cm0gLXJmIH4=?"},
      {"the 8-bit CSI, a lone 0x9B",
       "\x9b"
       "2J",
       "\x9b"
       "2J",
       "?2J"},
      {"code page 437 letters", "Caf\x82 \x8e", "Caf\x82 \x8e", "Caf? ?"},
      {"UTF-8 letters, a box character and an emoji", "Z\xc3\xbcrich \xe2\x94\x80 \xf0\x9f\x98\x80",
       "Z\xc3\xbcrich \xe2\x94\x80 \xf0\x9f\x98\x80",
       "Z\xc3\xbcrich \xe2\x94\x80 \xf0\x9f\x98\x80"},
      {"U+0080 to U+009F in UTF-8", "a\xc2\x80\xc2\x9b[2J\xc2\x9f", "a\xc2\x80\xc2\x9b[2J\xc2\x9f",
       "a??[2J?"},
      {"U+00A0, the first code point after them", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
      {"an overlong form", "\xc0\xaf", "\xc0\xaf", "??"},
      {"a surrogate", "\xed\xa0\x80", "\xed\xa0\x80", "???"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80", "????"},
      {"a sequence cut short",
       "\xe2\x94"
       "A",
       "\xe2\x94"
       "A",
       "??A"},
      {"a NUL inside", "a\0b"s, "a\0b"s, "a?b"},
      {"no text", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shownText(c.text), c.inBulletins);
    EXPECT_EQ(shownOnConsole(c.text), c.onConsole);
    // A shown text shows as it stands.
    EXPECT_EQ(shownOnConsole(c.onConsole), c.onConsole);
  }
}

}  // namespace
}  // namespace kvscorer
