/*
 * Checks the compile-time formatter against two kinds of expectation: the C library's own output
 * with line ends converted, and texts written out by hand. expectLikePrintf passes one literal
 * both as a template argument to formatted() and as a runtime format to reference(), then compares
 * the two strings. Hand-written texts serve where the line-end rule or an embedded NUL is the
 * point.
 */
#include "text/dos_literal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace kvscorer {
namespace {

// What the C library's printf makes of a format, with every line end as CR LF.
std::string reference(const char* format, ...) {
  // A case must stay below 512 characters: vsnprintf returns the untruncated length, and the loop
  // below reads that many.
  char out[512];
  std::va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(out, sizeof out, format, arguments);
  va_end(arguments);
  std::string dos;
  for (int at = 0; at < length; ++at) {
    if (out[at] == '\n') dos += '\r';
    dos += out[at];
  }
  return dos;
}

// Formats into room of exactly the promised size, so that a write beyond it is caught by
// the address sanitizer.
template <LiteralText Literal, typename... Arguments>
std::string formatted(Arguments... arguments) {
  std::size_t longest = longestDos<Literal>(arguments...);
  auto room = std::make_unique<char[]>(longest);
  char* end = formatDos<Literal>(room.get(), arguments...);
  std::size_t length = static_cast<std::size_t>(end - room.get());
  // Runs after the write, so it also reports an excess in a build without the sanitizer.
  EXPECT_LE(length, longest) << Literal.text;
  return std::string(room.get(), length);
}

template <LiteralText Literal, typename... Arguments>
void expectLikePrintf(Arguments... arguments) {
  EXPECT_EQ(formatted<Literal>(arguments...), reference(Literal.text, arguments...))
      << Literal.text;
}

TEST(FormatDos, NumbersComeOutAsPrintfWritesThem) {
  std::mt19937 random(7);
  const int specials[] = {0,    1,    -1,    9,    10,       99,      100,    999,
                          1000, 9999, 10000, -999, 12345678, INT_MAX, INT_MIN};
  for (int trial = 0; trial < 2000; ++trial) {
    // The first 15 trials take the specials, so this bound must match their count. Later ones
    // shift a random int right by 0 to 30 bits, which mixes long numbers with short ones: a shift
    // of 30 leaves only -2 to 1.
    int value = trial < 15 ? specials[trial] : static_cast<int>(random()) >> (random() % 31);
    SCOPED_TRACE(value);
    expectLikePrintf<"%d">(value);
    expectLikePrintf<"%2d">(value);
    expectLikePrintf<"%3d">(value);
    expectLikePrintf<"%4d">(value);
    expectLikePrintf<"%-3d|">(value);
    expectLikePrintf<"%02d">(value);
    expectLikePrintf<"%04d">(value);
    // printf ignores the zero flag beside "-", so 7 gives "7   |".
    expectLikePrintf<"%-04d|">(value);
    expectLikePrintf<"%14d|%-14d|%014d">(value, value, value);
    expectLikePrintf<"%14d">(value);  // a field at the very end of the room
    expectLikePrintf<"%-14d">(value);
    // Dividing before negating keeps INT_MIN in range, as -INT_MIN would overflow.
    expectLikePrintf<"(%3d)/%-3d|">(value, -(value / 7));
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(FormatDos, TextsComeOutAsPrintfWritesThem) {
  const char* name = "Starfall Outpost BBS        ";
  // The name has 28 characters: 25 cuts into its trailing blanks, 40 exceeds it, and a negative
  // precision counts as none given.
  for (int precision : {-1, 0, 3, 25, 28, 40, INT_MAX}) {
    SCOPED_TRACE(precision);
    expectLikePrintf<"(%.*s)">(precision, name);
    expectLikePrintf<"(%30.*s|%-30.*s)">(precision, name, precision, name);
  }
  expectLikePrintf<"%5s|%-4s|%s|">("a", "b", "");
  expectLikePrintf<"%.3s|%-6.2s|%6.0s|">("abcd", "abcd", "abcd");
  expectLikePrintf<"%s and %5s and %-5s|">("a", "b", "c");
  expectLikePrintf<"no conversion">();
  expectLikePrintf<"100%% of %d%%">(7);
  // The NUL ends the argument before the precision of 3 is reached.
  EXPECT_EQ(formatted<"\e[0m%.3s">("ab\0cd"), "\e[0mab");
}

TEST(FormatDos, WritesEveryLineEndAsCarriageReturnAndLineFeed) {
  EXPECT_EQ(formatted<"\n\e[5C%02d/%04d\n\n">(3, 1995), "\r\n\e[5C03/1995\r\n\r\n");
  EXPECT_EQ(formatted<"bare\r%s|\n">("a\nb"), "bare\ra\r\nb|\r\n");
  // Padding counts characters before line ends grow: "\n\n" fills two of four columns, so two
  // blanks follow its four bytes.
  EXPECT_EQ(formatted<"%-4s|%4s|">("\n\n", "\n"), "\r\n\r\n  |   \r\n|");
  expectLikePrintf<"  %3d\n">(-12);
}

}  // namespace
}  // namespace kvscorer
