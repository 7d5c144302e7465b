/*
 * Compares whole strings from utf8FromCp437: bytes from 0x80 up, alone and in runs, must become
 * their characters, while lower bytes pass unchanged.
 */
#include "text/cp437_unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace kvscorer {
namespace {

TEST(Cp437Unicode, HighBytesBecomeTheirCharacters) {
  struct Case {
    const char* cp437;
    const char* utf8;
  };
  const Case cases[] = {
      {"\x80", "Ç"}, {"\x9B", "¢"},      {"\x9D", "¥"},      {"\x9E", "₧"}, {"\xB0\xB1\xB2", "░▒▓"},
      {"\xC4", "─"}, {"\xDA", "┌"},      {"\xBF", "┐"},      {"\xC0", "└"}, {"\xD9", "┘"},
      {"\xB3", "│"}, {"\xCD\xBA", "═║"}, {"\xE0\xE1", "αß"}, {"\xFE", "■"}, {"\xFF", "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8FromCp437(c.cp437), c.utf8) << c.utf8;
}

TEST(Cp437Unicode, AsciiAndControlBytesStayAsTheyAre) {
  // The explicit length keeps the leading NUL, at which the string would otherwise end, empty.
  const std::string ascii("\0\x01\x1B?<&\"\\ ~\x7F", 11);
  EXPECT_EQ(utf8FromCp437(ascii), ascii);
  EXPECT_EQ(utf8FromCp437(""), "");
  // The literal is split because a hex escape takes every hex digit after it: "\x9B5" would be one
  // escape.
  EXPECT_EQ(utf8FromCp437("Caf\x82 \xDA\xC4\xBF \x9B"
                          "5"),
            "Café ┌─┐ ¢5");
}

}  // namespace
}  // namespace kvscorer
