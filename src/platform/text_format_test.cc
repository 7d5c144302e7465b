/*
 * Checks formatDosLiteral() mainly by formatting the same arguments through it and through
 * vsnprintf and comparing the two strings. Line ends, which the C library leaves alone, and
 * refusals are checked against written-out results. The helper dos() turns a negative length into
 * "(unsupported)", so a refusal shows up as an ordinary mismatch.
 */
#include "platform/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>

namespace kvscorer {
namespace {

// Pass string literals as the format: its parsed form is kept under its address, so a buffer
// refilled with other text would be formatted by the old parse.
std::string dos(const char* format, ...) {
  char out[512];
  std::va_list arguments;
  va_start(arguments, format);
  int length = formatDosLiteral(out, sizeof out, format, arguments);
  va_end(arguments);
  return length < 0 ? "(unsupported)" : std::string(out, static_cast<std::size_t>(length));
}

std::string reference(const char* format, ...) {
  char out[512];
  std::va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(out, sizeof out, format, arguments);
  va_end(arguments);
  return std::string(out, static_cast<std::size_t>(length));
}

// Every conversion of the bulletins' literals, against the C library's own.
TEST(FormatDosLiteral, MatchesVsnprintfForTheConversionsOfTheBulletins) {
  std::mt19937 random(7);
  const int specials[] = {0,    1,    -1,    9,    10,       99,      100,    999,
                          1000, 9999, 10000, -999, 12345678, INT_MAX, INT_MIN};
  for (int trial = 0; trial < 2000; ++trial) {
    // The 15 special values go first; after them a shift of 0 to 30 bits spreads the numbers over
    // short and long ones of both signs.
    int value = trial < 15 ? specials[trial] : static_cast<int>(random()) >> (random() % 31);
    for (const char* format : {"%d", "%2d", "%3d", "%4d", "%-3d", "%02d", "%04d", "(%3d)/%-3d|"}) {
      // The value is passed twice for the last format, which has two conversions; the others
      // ignore the second.
      ASSERT_EQ(dos(format, value, value), reference(format, value, value)) << format << value;
    }
  }
  const std::string name = "Starfall Outpost BBS        ";
  for (int precision : {0, 3, 25, 28, 40}) {
    EXPECT_EQ(dos("(%.*s)", precision, name.c_str()), reference("(%.*s)", precision, name.c_str()));
  }
  EXPECT_EQ(dos("%5s|%-4s|%s|", "a", "b", ""), reference("%5s|%-4s|%s|", "a", "b", ""));
  EXPECT_EQ(dos("no conversion"), "no conversion");
  EXPECT_EQ(dos("%s and %5s and %-5s|", "a", "b", "c"),
            reference("%s and %5s and %-5s|", "a", "b", "c"));
  EXPECT_EQ(dos("\e[0m%.3s", "ab\0cd"), "\e[0mab");
}

TEST(FormatDosLiteral, WritesLineEndsAsCarriageReturnAndLineFeed) {
  EXPECT_EQ(dos("\n\e[5C%02d/%04d\n\n", 3, 1995), "\r\n\e[5C03/1995\r\n\r\n");
  EXPECT_EQ(dos("bare\r%s|\n", "a\nb"), "bare\ra\r\nb|\r\n");
  EXPECT_EQ(dos("  %3d\n", -12), "  -12\r\n");
  // Anything beyond the fast path is left to the caller.
  EXPECT_EQ(dos("%x\n", 5), "(unsupported)");
  // Even "%%" is refused, because only d and s are accepted as types.
  EXPECT_EQ(dos("100%%\n"), "(unsupported)");
  char small[4];
  std::va_list none{};
  // The line end grows to CR LF, so "ab\n" needs four characters and a terminator, one more than
  // fits; "a\n" fills the four exactly.
  EXPECT_EQ(formatDosLiteral(small, sizeof small, "ab\n", none), -1);
  EXPECT_EQ(formatDosLiteral(small, sizeof small, "a\n", none), 3);
}

TEST(FormatDosLiteral, LeavesOtherConversionsAndLongTextsToTheCaller) {
  // 600 characters cannot fit the 512 of dos().
  EXPECT_EQ(dos("%s", std::string(600, 'x').c_str()), "(unsupported)");
  EXPECT_EQ(dos("%x", 5), "(unsupported)");
  EXPECT_EQ(dos("%5.2d", 5), "(unsupported)");
  EXPECT_EQ(dos("%ld", 5L), "(unsupported)");
  char small[4];
  std::va_list none{};
  EXPECT_EQ(formatDosLiteral(small, sizeof small, "abcd", none), -1);
  EXPECT_EQ(formatDosLiteral(small, sizeof small, "abc", none), 3);
}

}  // namespace
}  // namespace kvscorer
