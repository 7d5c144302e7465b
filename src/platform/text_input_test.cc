#include "platform/text_input.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::ScratchDirectory;
using testing::writeFile;

struct LineRead {
  std::string text;
  int taken;
  bool atEnd;
};

// Every line read of a file with the given limit, until one meets the end.
std::vector<LineRead> readLines(const std::string& bytes, int limit) {
  ScratchDirectory directory;
  writeFile(directory.file("F.TXT"), bytes);
  TextInput file(realFileSystem());
  EXPECT_TRUE(file.open(directory.file("F.TXT")));
  std::vector<LineRead> reads;
  char buffer[128] = "untouched";
  while (!file.atEnd()) {
    int taken = file.readLine(buffer, limit);
    reads.push_back({buffer, taken, file.atEnd()});
  }
  return reads;
}

TEST(TextInput, DropsCarriageReturnsAndStopsAtCtrlZ) {
  auto reads = readLines(
      "one\r\ntw\ro\r\n\x1A"
      "after the end\r\n",
      79);
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(reads[0].text, "one\n");
  EXPECT_EQ(reads[1].text, "two\n");
  EXPECT_FALSE(reads[1].atEnd);
  // The read that meets the Ctrl-Z takes nothing and leaves the buffer as it was.
  EXPECT_EQ(reads[2].taken, 0);
  EXPECT_EQ(reads[2].text, "two\n");
  EXPECT_TRUE(reads[2].atEnd);

  // A Ctrl-Z far into the file, in the middle of a line, ends it just as well.
  std::string longFile;
  for (int line = 0; line < 3000; ++line) longFile += "ranking line\r\n";
  reads = readLines(longFile + "cut\x1A here\r\nnever read\r\n", 79);
  ASSERT_EQ(reads.size(), 3001u);
  EXPECT_EQ(reads[2999].text, "ranking line\n");
  EXPECT_EQ(reads[3000].text, "cut");
  EXPECT_TRUE(reads[3000].atEnd);
}

TEST(TextInput, BoundedLineReadTakesPiecesAndSetsTheEndOnlyPastTheLastCharacter) {
  // A read that stops after the limit or at a line end does not set the indicator, even
  // when nothing follows; an unterminated last line is read together with the end.
  auto reads = readLines("abcdef\nxy", 4);
  ASSERT_EQ(reads.size(), 3u);
  EXPECT_EQ(reads[0].text, "abcd");
  EXPECT_FALSE(reads[0].atEnd);
  EXPECT_EQ(reads[1].text, "ef\n");
  EXPECT_FALSE(reads[1].atEnd);
  EXPECT_EQ(reads[2].text, "xy");
  EXPECT_TRUE(reads[2].atEnd);
}

TEST(TextInput, CarriageReturnsNeverCountTowardsTheLimit) {
  auto reads = readLines("ab\r\rcdef\r\n\r\r\n", 4);
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(reads[0].text, "abcd");
  EXPECT_EQ(reads[1].text, "ef\n");
  EXPECT_EQ(reads[2].text, "\n");
  EXPECT_EQ(reads[3].taken, 0);
}

TEST(TextInput, LinesAcrossTheReadChunksComeOutWhole) {
  // Lines of every length up to 200, CR LF ended, over many chunks of the file.
  std::string bytes;
  std::vector<std::string> lines;
  for (int length = 0; length < 200 * 40; ++length) {
    std::string line(static_cast<std::size_t>(length % 200), static_cast<char>('a' + length % 26));
    lines.push_back(line);
    bytes += line + "\r\n";
  }
  ScratchDirectory directory;
  writeFile(directory.file("F.TXT"), bytes);
  TextInput file(realFileSystem());
  ASSERT_TRUE(file.open(directory.file("F.TXT")));
  char buffer[80];
  for (const std::string& line : lines) {
    // A line longer than a read comes in pieces of 79 characters.
    std::string text;
    while (text.empty() || text.back() != '\n') {
      int taken = file.readLine(buffer, 79);
      ASSERT_GT(taken, 0);
      ASSERT_LE(taken, 79);
      text.append(buffer, static_cast<std::size_t>(taken));
    }
    ASSERT_EQ(text, line + "\n");
  }
  EXPECT_EQ(file.readLine(buffer, 79), 0);
  EXPECT_TRUE(file.atEnd());
}

TEST(TextInput, EmptyFileSetsTheEndOnTheFirstRead) {
  auto reads = readLines("", 79);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].taken, 0);
  EXPECT_EQ(reads[0].text, "untouched");
}

TEST(TextInput, WholeLineReadKeepsTheFirstCharactersAndDropsTheRest) {
  ScratchDirectory directory;
  writeFile(directory.file("F.TXT"), "123456789\r\nab\r\nlast");
  TextInput file(realFileSystem());
  ASSERT_TRUE(file.open(directory.file("F.TXT")));
  std::string text;
  EXPECT_TRUE(file.readWholeLine(text, 4));
  EXPECT_EQ(text, "1234");
  EXPECT_TRUE(file.readWholeLine(text, 4));
  EXPECT_EQ(text, "ab");
  EXPECT_TRUE(file.readWholeLine(text, 4));
  EXPECT_EQ(text, "last");
  EXPECT_FALSE(file.readWholeLine(text, 4));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(file.failed());
}

TEST(TextInput, MissingFilesAndDirectoriesCannotBeOpened) {
  ScratchDirectory directory;
  TextInput file(realFileSystem());
  EXPECT_FALSE(file.open(directory.file("MISSING.TXT")));
  EXPECT_FALSE(file.open(directory.path().string()));
}

}  // namespace
}  // namespace kvscorer
