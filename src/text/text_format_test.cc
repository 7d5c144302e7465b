#include "text/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace kvscorer {
namespace {

using namespace std::string_literals;

// What the C library's snprintf makes of a format; empty where it fails, as formatText is.
template <typename... Arguments>
std::string snprintfText(const std::string& format, Arguments... arguments) {
  const int length = std::snprintf(nullptr, 0, format.c_str(), arguments...);
  if (length < 0) return "";
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format.c_str(), arguments...);
  return text;
}

// Compares formatText with snprintf over many formats, and tells the first differences in
// one failure.
class Differences {
 public:
  template <typename... Arguments>
  void compare(const std::string& format, Arguments... arguments) {
    ++compared_;
    const std::string ours = formatText(format.c_str(), arguments...);
    const std::string library = snprintfText(format, arguments...);
    if (ours == library) return;
    if (++differing_ > 20) return;
    std::ostringstream shown;
    ((shown << ' ' << testing::PrintToString(arguments)), ...);
    report_ += testing::PrintToString(format) + shown.str() + ": " + testing::PrintToString(ours) +
               " against snprintf's " + testing::PrintToString(library) + "\n";
  }
  std::string report() const {
    if (differing_ == 0) return "";
    return std::to_string(differing_) + " of " + std::to_string(compared_) + " differ\n" + report_;
  }

 private:
  int compared_ = 0;
  int differing_ = 0;
  std::string report_;
};

// Every combination of the flags '-', '0', '+' and ' ' (all but '0' where `withZero` is
// false), each with the widths none, 1, 5 and 12 and the precisions none, 0, 1, 3 and 8.
std::vector<std::string> fieldsOfEveryKind(bool withZero) {
  std::vector<std::string> fields;
  for (int flags = 0; flags < 16; ++flags) {
    if (!withZero && (flags & 2) != 0) continue;
    std::string flagText;
    if ((flags & 1) != 0) flagText += '-';
    if ((flags & 2) != 0) flagText += '0';
    if ((flags & 4) != 0) flagText += '+';
    if ((flags & 8) != 0) flagText += ' ';
    for (const char* width : {"", "1", "5", "12"}) {
      for (const char* precision : {"", ".0", ".1", ".3", ".8"}) {
        fields.push_back(flagText + width + precision);
      }
    }
  }
  return fields;
}

// Integers that matter, as bit patterns that each length's type takes modulo its size: the
// edges of every type, and values that wrap in hh and h.
const long long kIntegers[] = {0,
                               1,
                               -1,
                               42,
                               -42,
                               127,
                               128,
                               -128,
                               -129,
                               255,
                               256,
                               32767,
                               32768,
                               -32769,
                               65535,
                               65536,
                               123456789,
                               INT_MIN,
                               INT_MAX,
                               static_cast<long long>(UINT_MAX),
                               LLONG_MIN,
                               LLONG_MAX,
                               static_cast<long long>(SIZE_MAX),
                               static_cast<long long>(ULLONG_MAX - 41)};

// Every integer conversion with the length modifier, its signed ones taking `Signed` and its
// unsigned ones `Unsigned`, as a call passes them.
template <typename Signed, typename Unsigned>
void compareIntegers(Differences& differences, const std::string& modifier) {
  for (const std::string& field : fieldsOfEveryKind(true)) {
    for (const char conversion : {'d', 'i', 'u', 'x', 'X', 'o'}) {
      const std::string format = "[%" + field + modifier + conversion + "]";
      const bool isSigned = conversion == 'd' || conversion == 'i';
      for (const long long value : kIntegers) {
        if (isSigned) {
          differences.compare(format, static_cast<Signed>(value));
        } else {
          differences.compare(format, static_cast<Unsigned>(value));
        }
      }
    }
  }
}

// The grid of flags, widths, precisions, lengths and conversions against snprintf: integers
// with every length, strings and characters with every flag but '0' (which the C library
// formats itself), and %%.
TEST(TextFormat, EveryFieldOfTheSubsetAsSnprintf) {
  Differences differences;
  compareIntegers<int, unsigned>(differences, "hh");
  compareIntegers<int, unsigned>(differences, "h");
  compareIntegers<int, unsigned>(differences, "");
  compareIntegers<long, unsigned long>(differences, "l");
  compareIntegers<long long, unsigned long long>(differences, "ll");
  compareIntegers<std::make_signed_t<std::size_t>, std::size_t>(differences, "z");
  compareIntegers<std::intmax_t, std::uintmax_t>(differences, "j");
  compareIntegers<std::ptrdiff_t, std::make_unsigned_t<std::ptrdiff_t>>(differences, "t");

  const std::string longName = "Hollow Kingdoms of the Northern Reaches, node 7";
  const char* const strings[] = {
      "", "a", "abc", "Kelvaran", longName.c_str(), "\x80\x81\xe9t\xe9 \xc3\xbc\xff", "ab\0cd"};
  const int characters[] = {'A', ' ', '%', 0x00, 0xFF, 0x80, static_cast<char>(0xFF), 0x141};
  for (const std::string& field : fieldsOfEveryKind(false)) {
    for (const char* string : strings) differences.compare("[%" + field + "s]", string);
    for (const int character : characters) differences.compare("[%" + field + "c]", character);
  }
  for (const char* format : {"%%", "100%%", "%%%d%%", "%d%%%s", "%%s%%d"}) {
    differences.compare(format, 7, "x");
  }
  EXPECT_EQ(differences.report(), "");
}

// The width and precision of '*' from the arguments: a negative width is the '-' flag and its
// size, a negative precision none; a field of megabytes is the C library's.
TEST(TextFormat, WidthsAndPrecisionsFromTheArguments) {
  Differences differences;
  const int widths[] = {-12, -5, -1, 0, 1, 5, 12, 1 << 20, (1 << 20) + 1};
  const int precisions[] = {INT_MIN, -3, -1, 0, 1, 3, 8, 1 << 20, (1 << 20) + 1};
  for (const int width : widths) {
    for (const char* format : {"[%*d]", "[%-*d]", "[%0*d]", "[%+*u]", "[%*x]"}) {
      differences.compare(format, width, -42);
      differences.compare(format, width, 0);
    }
    differences.compare("[%*s]", width, "kvscorer");
    differences.compare("[%-*s]", width, "kvscorer");
    differences.compare("[%*c]", width, 'K');
    for (const int precision : precisions) {
      differences.compare("[%*.*d]", width, precision, 42);
      differences.compare("[%0*.*d]", width, precision, -42);
      differences.compare("[%*.*s]", width, precision, "kvscorer");
      differences.compare("[%-*.*lld]", width, precision, LLONG_MIN);
    }
  }
  for (const int precision : precisions) {
    differences.compare("[%.*d]", precision, 0);
    differences.compare("[%.*s]", precision, "kvscorer");
    differences.compare("[%05.*d]", precision, 7);
  }
  differences.compare("[%*.*s|%*d]", 3, 2, "abc", -4, 9);
  EXPECT_EQ(differences.report(), "");
}

// A %s precision reads no byte beyond it: the name fields of a bulletin need not end in NUL.
TEST(TextFormat, StringPrecisionReadsNoFurther) {
  const char unterminated[3] = {'a', 'b', 'c'};
  EXPECT_EQ(formatText("[%.3s]", unterminated), "[abc]");
  EXPECT_EQ(formatText("[%-6.2s]", unterminated), "[ab    ]");
  EXPECT_EQ(formatText("[%.*s]", 0, unterminated), "[]");
}

// Texts longer than 512 bytes, which the C library once formatted a second time into a
// string of their size: long results of the subset and of the C library's own formats.
TEST(TextFormat, LongTexts) {
  Differences differences;
  const std::string name(600, 'n');
  const std::string words = std::string(300, 'w') + "\xff";
  differences.compare(std::string(1000, 'x') + "%d", 7);
  differences.compare("%s", name.c_str());
  differences.compare("%s|%s", words.c_str(), words.c_str());
  differences.compare("[%-700s]", "left");
  differences.compare("[%700d]", -1);
  differences.compare("[%0600lld]", LLONG_MIN);
  differences.compare("[%.600u]", 42u);
  differences.compare("%s %#600x %s", name.c_str(), 255u, words.c_str());
  EXPECT_EQ(differences.report(), "");
  EXPECT_EQ(formatText("%s", name.c_str()), name);
}

// Formats outside the subset go whole to the C library, as do the arguments that it alone
// formats: each prints as snprintf prints it.
TEST(TextFormat, FormatsOfTheCLibraryAsSnprintf) {
  Differences differences;
  differences.compare("%d %#x %d", 1, 255u, 3);
  differences.compare("%#o|%#X|%#5x", 8u, 255u, 0u);
  differences.compare("%'d", 1234567);
  differences.compare("%2$s %1$d", 7, "seventh");
  differences.compare("%d %f %.2f %e %g", 1, 2.5, 3.14159, 1e10, 0.0001);
  differences.compare("%s %p", "at", static_cast<void*>(nullptr));
  differences.compare("[%05s] [%05c] [%-05s]", "ab", 'c', "de");
  differences.compare("[%5%] [%-3%]", 1);
  differences.compare("%ls %lc", L"wide", static_cast<wint_t>(L'w'));
  differences.compare("%Lf %qd", 1.5L, 42LL);
  differences.compare("%y %", 1);
  differences.compare("%", 1);
  differences.compare("%99999999999d", 1);
  const char* volatile missing = nullptr;
  differences.compare("[%s] [%8s] [%.3s] [%-7.6s]", missing, missing, missing, missing);
  differences.compare("%d then [%s]", 7, missing);
  EXPECT_EQ(differences.report(), "");

  int written = 0;
  EXPECT_EQ(formatText("abc%n|%d", &written, 5), "abc|5");
  EXPECT_EQ(written, 3);
}

// Formats of the program, with arguments as a run gives them, against their texts.
TEST(TextFormat, FormatsOfTheProgram) {
  EXPECT_EQ(formatText("\n\rKelvaran Scorer %s", "1.0"), "\n\rKelvaran Scorer 1.0");
  EXPECT_EQ(formatText("Hollow Kingdoms War League %s\n\r\n\r", "07"),
            "Hollow Kingdoms War League 07\n\r\n\r");
  EXPECT_EQ(formatText("     * Creating %s\n\r", "KVSCORES.ANS"),
            "     * Creating KVSCORES.ANS\n\r");
  EXPECT_EQ(formatText("Warning: line %d of %s is cut to %d characters.\n", 3,
                       "/srv/bbs/KVSCORER.CFG", 80),
            "Warning: line 3 of /srv/bbs/KVSCORER.CFG is cut to 80 characters.\n");
  EXPECT_EQ(formatText("Warning: %s has %lu other names (hard links); they keep the previous "
                       "bulletin.\n",
                       "KVPLAYER.TXT", 2ul),
            "Warning: KVPLAYER.TXT has 2 other names (hard links); they keep the previous "
            "bulletin.\n");
  EXPECT_EQ(formatText("%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", 2026, 3, 7, 4, 5, 9, '-', 5, 30),
            "2026-03-07T04:05:09-05:30");
  EXPECT_EQ(formatText("<td class=\"c\">%3d/%-3ld</td>", 7, 42l), "<td class=\"c\">  7/42 </td>");
  EXPECT_EQ(formatText("<td class=\"c\">%3d/%-3ld</td>", 999, 29970l),
            "<td class=\"c\">999/29970</td>");
  EXPECT_EQ(formatText("<p>%2d points for %s  %2d points for score  %2d points for networth</p>\n",
                       3, "rank", 2, 1),
            "<p> 3 points for rank   2 points for score   1 points for networth</p>\n");
  EXPECT_EQ(formatText("%s%ld.%ld", "-", 12l, 5l), "-12.5");
  EXPECT_EQ(formatText("<text x=\"%s\" y=\"%s\">%c</text></g>\n", "346", "28.5", 'C'),
            "<text x=\"346\" y=\"28.5\">C</text></g>\n");
  EXPECT_EQ(formatText("<td class=\"u\">\u25B2%d<span> up %s</span></td>", 3, "places"),
            "<td class=\"u\">\xe2\x96\xb2"
            "3<span> up places</span></td>");
}

}  // namespace
}  // namespace kvscorer
