/*
 * Checks which lines of a file the scan takes and which columns of a line the field readers cut
 * out. `scan` writes the given bytes to a real file and returns what rankingLineScan handed to its
 * action; the column tests need no file and build their line in memory with `lineOf`. Where a test
 * runs a table of cases, a new edge case is one more row.
 */
#include "input/ranking_line.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

// The lines that the scan hands to its action, in order.
std::vector<std::string> scan(const std::string& bytes) {
  testing::ScratchDirectory directory;
  testing::writeFile(directory.file("B.TXT"), bytes);
  TextInput file(realFileSystem());
  EXPECT_FALSE(file.open(currentDirectory(LinkRule::kAny), directory.file("B.TXT")).failed());
  std::vector<std::string> taken;
  ScanEnd end = rankingLineScan(file, [&](const LineBuffer& line) {
    taken.emplace_back(line.text, static_cast<std::size_t>(line.length));
    return true;
  });
  // A read error ends the block too, so without this check a list cut short could pass for a short
  // bulletin.
  EXPECT_EQ(end, ScanEnd::kDone);
  return taken;
}

// The text must be at most 79 characters, since the terminator goes to text[size] and the buffer's
// last index is 79. NULs inside the text are kept and counted in the length.
LineBuffer lineOf(const std::string& text) {
  LineBuffer line;
  std::memcpy(line.text, text.data(), text.size());
  line.text[text.size()] = '\0';
  line.length = static_cast<int>(text.size());
  return line;
}

using Lines = std::vector<std::string>;

TEST(RankingLineScan, TakesTheFirstBlockOfRankingLines) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines taken;
  };
  const std::string line78 = "(" + std::string(77, 'x');
  // Fills one read to its last character, so the line end is left for the next; that piece, a bare
  // "\n", does not begin with "(" and ends the block before "(  2) B".
  const std::string line79 = "(" + std::string(78, 'y');
  // 84 characters in all: the first read takes 79 and the second "(rest\n", which counts as a
  // ranking line of its own because it begins with "(".
  const std::string line100 = "(" + std::string(78, 'z') + "(rest";
  const Case cases[] = {
      {"no ranking line", "Title\r\n\r\nfooter\r\n", {}},
      {"empty file", "", {}},
      {"carriage returns only", "\r\r\r", {}},
      {"first line a ranking line", "(  1) A\r\n", {"(  1) A\n"}},
      {"leading lines skipped", "Title\r\n\r\n(  1) A\r\n(  2) B\r\n", {"(  1) A\n", "(  2) B\n"}},
      {"a gap ends the block", "(  1) A\r\n\r\n(  2) B\r\n", {"(  1) A\n"}},
      {"a border ends the block", "(  1) A\r\n----\r\n(  2) B\r\n", {"(  1) A\n"}},
      // A hand-edited bulletin, or one cut short by a Ctrl-Z, keeps its last entry.
      {"unterminated last line taken", "(  1) A\r\n(  2) B", {"(  1) A\n", "(  2) B"}},
      {"only line unterminated", "(  1) A", {"(  1) A"}},
      {"Ctrl-Z right after a line", "(  1) A\r\n(  2) B\x1A\r\n", {"(  1) A\n", "(  2) B"}},
      {"79 characters at the very end",
       "(  1) A\r\n" + std::string(79, '('),
       {"(  1) A\n", std::string(79, '(')}},
      {"Ctrl-Z after a line end", "(  1) A\r\n\x1A(  2) B\r\n", {"(  1) A\n"}},
      {"78 characters read whole", line78 + "\r\n(  2) B\r\n", {line78 + "\n", "(  2) B\n"}},
      {"79 characters end the block", line79 + "\r\n(  2) B\r\n", {line79}},
      {"the rest of a long line",
       line100 + "\r\n(  2) B\r\n",
       {line100.substr(0, 79), "(rest\n", "(  2) B\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.bytes), c.taken) << c.what;
}

TEST(RankingLineScan, FailingActionEndsTheScanAtOnce) {
  testing::ScratchDirectory directory;
  testing::writeFile(directory.file("B.TXT"), "(  1) A\r\n(  2) B\r\n(  3) C\r\n");
  TextInput file(realFileSystem());
  ASSERT_FALSE(file.open(currentDirectory(LinkRule::kAny), directory.file("B.TXT")).failed());
  int calls = 0;
  // True for the first line and false for the second (1 < 2, then 2 < 2), so the third line must
  // not reach the action.
  EXPECT_EQ(rankingLineScan(file, [&](const LineBuffer&) { return ++calls < 2; }),
            ScanEnd::kActionFailed);
  EXPECT_EQ(calls, 2);
}

TEST(RankOfLine, ConvertsTheFourColumnsOfTheRankField) {
  struct Case {
    std::string line;
    int rank;
  };
  // Blanks may lead, then a sign, then digits up to the first other character: "1 2 " gives 1 and
  // "a12 " gives 0. Only columns 1 to 4 count, so "12345678" gives 1234. The rows with a NUL pass
  // their length, since the literal alone would end there.
  const Case cases[] = {
      {"(    ) name\n", 0},
      {"(  12 name\n", 12},
      {"( 12) name\n", 12},
      {"( -3  name\n", -3},
      {"(+5   name\n", 5},
      {"(a12  name\n", 0},
      {"(1 2  name\n", 1},
      {"(9999 name\n", 9999},
      {"(-999 name\n", -999},
      {"(12\n", 12},
      {"(\n", 0},
      {"(", 0},
      {"(12345678\n", 1234},
      {"(\t 7 name\n", 7},
      {std::string("(4\0 5 n\n", 8), 4},
      {std::string("( \0 5 n\n", 8), 0},
      {"(  7) name\n", 7},
      {"(999) name\n", 999},
      {"(1 2) name\n", 1},
      {"( 1 ) name\n", 1},
      {"(-12) name\n", -12},
      {"( +3) name\n", 3},
      {"(  7)", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(rankOfLine(lineOf(c.line)), c.rank) << c.line;
}

TEST(NameOfLine, TakesColumnsSixToThirtyThreeAndNeverTheLineEnd) {
  // Six characters, then 28 of name (20 and 8 blanks of filling), so "   412" starts in column 34
  // and stays out.
  const std::string full = "(  1) " + std::string("Starfall Outpost BBS        ") + "   412\n";
  EXPECT_EQ(nameOfLine(lineOf(full)), "Starfall Outpost BBS        ");
  // "\n" in column 20 leaves 14 characters.
  EXPECT_EQ(nameOfLine(lineOf("(  1) Night Owl Exch\n")), "Night Owl Exch");
  EXPECT_EQ(nameOfLine(lineOf("(  1) \n")), "");
  EXPECT_EQ(nameOfLine(lineOf("(  1)\n")), "");
  // The line is over before column 6 is reached; the name must come out empty, not start past the
  // end.
  EXPECT_EQ(nameOfLine(lineOf("(1\n")), "");
  // A name cut short by its line end differs from the same name filled with blanks.
  EXPECT_NE(nameOfLine(lineOf("(  1) Bob\n")),
            nameOfLine(lineOf("(  1) Bob" + std::string(25, ' '))));
}

// A NUL in the name's field, and what follows it there, become blanks to column 33, where
// the line ends before it too; nothing else of the line changes.
TEST(BlankTheNameAfterItsNul, MakesTheRestOfTheNamesFieldBlanks) {
  using namespace std::string_literals;
  // "The Copper" takes columns 6 to 15, so the NUL in column 16 and the rest up to column 33 make
  // 18 blanks.
  const std::string blanks18(18, ' ');
  const struct {
    const char* what;
    std::string line;
    std::string blanked;
  } cases[] = {
      {"a NUL inside a full-length name", "(  1) The Copper\0Lantern          843\n"s,
       "(  1) The Copper" + blanks18 + "843\n"},
      {"a NUL at the start of the name", "(  1) \0Copper Lantern"s + std::string(14, ' ') + "9\n",
       "(  1) " + std::string(28, ' ') + " 9\n"},
      {"a NUL in a line that ends inside the field", "(  1) The Copper\0La\n"s,
       "(  1) The Copper" + blanks18 + "\n"},
      {"the same without its line end", "(  1) The Copper\0La"s, "(  1) The Copper" + blanks18},
      {"no NUL", "(  1) The Copper Lantern\n", "(  1) The Copper Lantern\n"},
      {"a NUL in the rank field", "( \0 1) Name\n"s, "( \0 1) Name\n"s},
      {"a NUL after the name's field", "(  1) " + std::string(28, 'n') + "\0" + "9\n",
       "(  1) " + std::string(28, 'n') + "\0" + "9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LineBuffer line = lineOf(c.line);
    blankTheNameAfterItsNul(line);
    // The length is checked with the text: the line that ends inside the field grows from 20
    // characters to 35, its line end moved behind column 33.
    EXPECT_EQ(std::string(line.text, static_cast<std::size_t>(line.length)), c.blanked);
  }
  // The scan hands every ranking line over so.
  EXPECT_EQ(scan("(  1) A\0B\r\n"s), Lines{"(  1) A" + std::string(27, ' ') + "\n"});
}

TEST(SecondNameOfLine, TakesAtMostTwentyEightCharactersFromColumnFiftyOne) {
  // 6 + 28 + 17 = 51 characters fill columns 0 to 50, so whatever is appended starts in column 51.
  const std::string head = "(  1) " + std::string(28, 'p') + std::string(17, ' ');
  ASSERT_EQ(head.size(), 51u);
  EXPECT_EQ(secondNameOfLine(lineOf(head + "Night Owl\n")), "Night Owl");
  EXPECT_EQ(secondNameOfLine(lineOf(head + std::string(28, 'b'))), std::string(28, 'b'));
  // The line end sits in column 50, so the second name would start exactly at the line's length,
  // 51.
  EXPECT_EQ(secondNameOfLine(lineOf(head.substr(0, 50) + "\n")), "");
  EXPECT_EQ(secondNameOfLine(lineOf("(  1) short\n")), "");
}

}  // namespace
}  // namespace kvscorer
