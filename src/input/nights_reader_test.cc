/*
 * Feeds whole index texts to readNights and compares the form, the nights and the dropped line
 * numbers that come back. The nights are compared as short strings made by the shown helpers, so
 * that a failure prints readable text. The tests with many cases run them from a table, and
 * SCOPED_TRACE names the case that failed.
 */
#include "input/nights_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvscorer {
namespace {

using namespace std::string_literals;

// A night as the tests write it: its date, then each table's mark and leader ("" for none).
std::string shown(const Night& night) {
  // A leader goes in brackets, which makes its blanks visible and tells an empty name, "[]", from
  // no leader, "none".
  const auto table = [](const NightOfTable& t) {
    return std::string(t.startsSeason ? "new " : "") + (t.leader ? "[" + *t.leader + "]" : "none");
  };
  return nightDateText(night.date) + " " + table(night.systems) + " / " + table(night.players);
}

std::vector<std::string> shown(const std::vector<Night>& nights) {
  std::vector<std::string> lines;
  for (const Night& night : nights) lines.push_back(shown(night));
  return lines;
}

// The lines hold what a reader could easily spoil: leading and inner blanks, a colon and stars
// inside a name, bytes above 0x7F, an empty name after "*:", and a name of exactly 25 characters,
// the longest taken.
TEST(NightsReader, ReadsEveryNightOfTheIndex) {
  const NightsRead read = readNights(
      "kvscorer nights 1\n"
      "2026-01-03\t*:Starfall Outpost BBS\t*:Sir Galen\n"
      "2026-01-04\t-:  Two: *inner*  blanks\t-\n"
      "2026-01-06\t-:<b>&\x82\xDA\xC4\xFF\t*:\n"
      "2026-01-07\t-:1234567890123456789012345\t-:Old Tam\n");
  EXPECT_EQ(read.form, NightsRead::Form::kCurrent);
  EXPECT_TRUE(read.droppedLines.empty());
  EXPECT_EQ(shown(read.nights), (std::vector<std::string>{
                                    "2026-01-03 new [Starfall Outpost BBS] / new [Sir Galen]",
                                    "2026-01-04 [  Two: *inner*  blanks] / none",
                                    "2026-01-06 [<b>&\x82\xDA\xC4\xFF] / new []",
                                    "2026-01-07 [1234567890123456789012345] / [Old Tam]",
                                }));
}

TEST(NightsReader, DropsEachLineThatIsNoNightAndKeepsTheOthers) {
  // The cases are mostly this line with one thing changed; the last check of the test shows that
  // the line itself is read, so a case fails for its change and not for the rest.
  const std::string good = "2026-01-03\t*:A\t-:B";
  const struct {
    const char* what;
    // A std::string, since the case with a NUL needs the bytes after it; its literal has the s
    // suffix for the same reason.
    std::string line;
  } cases[] = {
      {"an empty line", ""},
      {"no day of the calendar", "2026-02-30\t*:A\t-:B"},
      {"a date of another form", "2026-1-03\t*:A\t-:B"},
      {"blanks for the tabs", "2026-01-03 *:A -:B"},
      {"one table", "2026-01-03\t*:A"},
      {"three tables", "2026-01-03\t*:A\t-:B\t-:C"},
      {"no mark", "2026-01-03\t:A\t-:B"},
      {"another mark", "2026-01-03\t+:A\t-:B"},
      {"no colon before the name", "2026-01-03\t*A\t-:B"},
      {"an empty table", "2026-01-03\t\t-:B"},
      {"a name of 26 characters", "2026-01-03\t*:12345678901234567890123456\t-:B"},
      {"a control byte in a name", "2026-01-03\t*:A\x1b[31m\t-:B"},
      {"DEL in a name", "2026-01-03\t*:A\x7f\t-:B"},
      {"a NUL in a name", "2026-01-03\t*:A\0B\t-:B"s},
      {"a CR inside the line", "2026-01-03\t*:A\r\t-:B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NightsRead read =
        readNights("kvscorer nights 1\n2026-01-02\t-\t-\n" + c.line + "\n2026-01-04\t-\t-\n");
    EXPECT_EQ(read.form, NightsRead::Form::kCurrent);
    EXPECT_EQ(read.droppedLines, std::vector<int>{3});
    EXPECT_EQ(shown(read.nights),
              (std::vector<std::string>{"2026-01-02 none / none", "2026-01-04 none / none"}));
  }
  ASSERT_EQ(readNights("kvscorer nights 1\n" + good + "\n").nights.size(), 1u);
}

TEST(NightsReader, TakesTheTextAsAnEditorLeavesIt) {
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> nights;
    std::vector<int> dropped;
  } cases[] = {
      {"CR LF line ends",
       "kvscorer nights 1\r\n2026-01-03\t*:A \t-\r\n",
       {"2026-01-03 new [A] / none"},
       {}},
      {"no line end after the last line",
       "kvscorer nights 1\n2026-01-03\t*:A\t-:B  ",
       {"2026-01-03 new [A] / [B]"},
       {}},
      {"lines out of order",
       "kvscorer nights 1\n2026-01-05\t-\t-\n2026-01-03\t*\t*\n2025-12-31\t-\t-\n",
       {"2025-12-31 none / none", "2026-01-03 new none / new none", "2026-01-05 none / none"},
       {}},
      {"a date twice: the later line holds",
       "kvscorer nights 1\n2026-01-03\t-:old\t-\n2026-01-04\t-\t-\n2026-01-03\t*:new\t-\n",
       {"2026-01-03 new [new] / none", "2026-01-04 none / none"},
       {2}},
      {"blank lines",
       "kvscorer nights 1\n\n2026-01-03\t-\t-\n\n",
       {"2026-01-03 none / none"},
       {2, 4}},
      {"no night yet", "kvscorer nights 1\n", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NightsRead read = readNights(c.text);
    EXPECT_EQ(read.form, NightsRead::Form::kCurrent);
    EXPECT_EQ(shown(read.nights), c.nights);
    EXPECT_EQ(read.droppedLines, c.dropped);
  }
}

// Only a text of no bytes counts as empty; one that begins with an empty line has a first line,
// and a wrong one. The version line must match to the byte, so even one blank after it makes the
// form unknown.
TEST(NightsReader, AnIndexOfAnotherVersionGivesNoNights) {
  const struct {
    const char* what;
    std::string text;
    NightsRead::Form form;
  } cases[] = {
      {"no text", "", NightsRead::Form::kEmpty},
      {"a later version", "kvscorer nights 2\n2026-01-03\t*:A\t-:B\n", NightsRead::Form::kUnknown},
      {"no version line", "2026-01-03\t*:A\t-:B\n", NightsRead::Form::kUnknown},
      {"a version line with a blank", "kvscorer nights 1 \n2026-01-03\t*:A\t-:B\n",
       NightsRead::Form::kUnknown},
      {"an empty first line", "\nkvscorer nights 1\n", NightsRead::Form::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const NightsRead read = readNights(c.text);
    EXPECT_EQ(read.form, c.form);
    EXPECT_TRUE(read.nights.empty());
    // Reading stops at a wrong first line, so the lines after it are not reported as dropped, even
    // those that would be good nights.
    EXPECT_TRUE(read.droppedLines.empty());
  }
}

}  // namespace
}  // namespace kvscorer
