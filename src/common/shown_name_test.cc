/*
 * Checks the rules of ShownName through one table of names and the text each must show, covering
 * control bytes, the cut at 25 characters and the end at a NUL. Each case compares view(),
 * length() and data(), which have to agree because a row prints from the last two.
 */
#include "common/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kvscorer {
namespace {

using namespace std::string_literals;

TEST(ShownName, ControlBytesShowAsQuestionMarksWithinTheFirst25Characters) {
  // Holds the 31 bytes 0x01 to 0x1F. The first 25 fill one shown name; the other 6 and DEL follow
  // an N in the next case, giving 7 question marks.
  std::string everyControlByte;
  for (int byte = 1; byte < 0x20; ++byte) everyControlByte += static_cast<char>(byte);
  const struct {
    const char* what;
    std::string name;
    std::string shown;
  } cases[] = {
      {"a plain name", "Night Owl Exchange   ", "Night Owl Exchange   "},
      {"the bytes from 0x01 to 0x19", everyControlByte.substr(0, 25), std::string(25, '?')},
      {"the bytes from 0x1A to 0x1F, and DEL", "N" + everyControlByte.substr(25) + "\x7f",
       "N???????"},
      {"DEL", "Del\x7f", "Del?"},
      {"an OSC 52 sequence", "X\x1b]52;c;aGk=\x07 BBS", "X?]52;c;aGk=? BBS"},
      {"a CSI sequence", "\x1b[2J\x1b[31mRed", "?[2J?[31mRed"},
      {"bytes from 0x80 to 0xFF, 8-bit controls and code page 437 letters alike",
       "\x80\x9b\x9d\xa0\xb0\xdb\xff", "\x80\x9b\x9d\xa0\xb0\xdb\xff"},
      {"a NUL ends a name", "Al\0\x1bpha"s, "Al"},
      {"a name of 28 characters", "Starfall Outpost BBS Node 9\x07", "Starfall Outpost BBS Node"},
      {"a control byte after the 25th character", std::string(25, 'n') + "\x1b",
       std::string(25, 'n')},
      {"no name", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ShownName shown(c.name);
    EXPECT_EQ(shown.view(), c.shown);
    EXPECT_EQ(shown.length(), static_cast<int>(c.shown.size()));
    EXPECT_EQ(shown.data(), shown.view().data());
  }
  // An empty view need not point anywhere (the sanitizers check that nothing reads it).
  EXPECT_EQ(ShownName(std::string_view()).view(), "");
  // A default-constructed name must equal one made from an empty view.
  EXPECT_EQ(ShownName().view(), "");
}

}  // namespace
}  // namespace kvscorer
