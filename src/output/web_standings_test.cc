#include "output/web_standings.h"

#include <gtest/gtest.h>

#include "text/cp437.h"

namespace kvscorer {
namespace {

TEST(WebText, DropsTrailingBlanksOnlyAndDecodesCodePage437) {
  struct Case {
    std::string shown;
    const char* web;
  };
  const Case cases[] = {
      {"Old Tam     ", "Old Tam"},
      {"  two  blanks  ", "  two  blanks"},
      {"     ", ""},
      {"", ""},
      // The no-break space is a character of the name, not a blank.
      {"NBSP\xFF", "NBSP\u00A0"},
      {"\x8E\x99\x9A?\t", "ÄÖÜ?\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(webText(c.shown), c.web) << c.web;
}

// The bulletins' own box-drawing characters, encoded when the program is compiled, come
// back as themselves.
TEST(WebText, TheBulletinsBoxDrawingCharactersComeBack) {
  constexpr auto kRule = "┌─┐│└┘"_cp437;
  EXPECT_EQ(webText(kRule.text), "┌─┐│└┘");
}

}  // namespace
}  // namespace kvscorer
