#include "platform/text_input.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>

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
  EXPECT_FALSE(file.open(currentDirectory(LinkRule::kAny), directory.file("F.TXT")).failed());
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
  ASSERT_FALSE(file.open(currentDirectory(LinkRule::kAny), directory.file("F.TXT")).failed());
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

// What a bounded line read takes, one character at a time.
std::vector<LineRead> referenceReads(const std::string& bytes, int limit) {
  std::vector<LineRead> reads;
  std::string last = "untouched";
  std::size_t at = 0;
  bool atEnd = false;
  while (!atEnd) {
    std::string text;
    while (static_cast<int>(text.size()) < limit) {
      if (at == bytes.size() || bytes[at] == '\x1A') {
        atEnd = true;
        break;
      }
      char c = bytes[at++];
      if (c == '\r') continue;
      text += c;
      if (c == '\n') break;
    }
    if (!text.empty()) last = text;
    reads.push_back({last.c_str(), static_cast<int>(text.size()), atEnd});
  }
  return reads;
}

TEST(TextInput, BoundedReadsOfRandomTextTakeWhatACharacterByCharacterReadTakes) {
  // Lines of every length, ending in LF or CR LF, with carriage returns anywhere, a terminator
  // now and then, and at times a Ctrl-Z, read with limits below, at and above the 32
  // characters that the reader takes at once.
  std::mt19937 random(5);
  for (int trial = 0; trial < 40; ++trial) {
    std::string bytes;
    int length = static_cast<int>(random() % 30000);
    for (int at = 0; at < length; ++at) {
      unsigned pick = random() % 100;
      if (pick < 3) bytes += '\r';
      bytes += pick < 6    ? '\n'
               : pick < 9  ? '\r'
               : pick == 9 ? '\0'
                           : static_cast<char>('a' + pick % 26);
    }
    if (trial % 4 == 3) bytes.insert(random() % (bytes.size() + 1), 1, '\x1A');
    for (int limit : {1, 4, 15, 16, 17, 31, 32, 33, 79}) {
      std::vector<LineRead> expected = referenceReads(bytes, limit);
      std::vector<LineRead> reads = readLines(bytes, limit);
      ASSERT_EQ(reads.size(), expected.size()) << trial << " " << limit;
      for (std::size_t read = 0; read < reads.size(); ++read) {
        ASSERT_EQ(reads[read].taken, expected[read].taken) << trial << " " << limit << " " << read;
        ASSERT_EQ(reads[read].text, expected[read].text) << trial << " " << limit << " " << read;
        ASSERT_EQ(reads[read].atEnd, expected[read].atEnd) << trial << " " << limit << " " << read;
      }
    }
  }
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
  ASSERT_FALSE(file.open(currentDirectory(LinkRule::kAny), directory.file("F.TXT")).failed());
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

// Only a regular file is read, and opening never waits: a FIFO would block until a writer
// came, and a device such as /dev/zero would never end.
TEST(TextInput, OnlyRegularFilesAreOpenedAndNothingWaits) {
  ScratchDirectory directory;
  ASSERT_EQ(::mkfifo(directory.file("FIFO.TXT").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", directory.file("ZERO.TXT"));
  std::filesystem::create_symlink("MISSING.TXT", directory.file("DANGLING.TXT"));
  const struct {
    std::string path;
    FileError::Kind kind;
    std::string reason;
    bool missing;
  } cases[] = {
      {directory.file("MISSING.TXT"), FileError::Kind::kSystem, "No such file or directory", true},
      {directory.file("DANGLING.TXT"), FileError::Kind::kSystem, "No such file or directory", true},
      {directory.file("MISSING/B.TXT"), FileError::Kind::kSystem, "No such file or directory",
       true},
      {directory.path().string(), FileError::Kind::kIsADirectory, "Is a directory", false},
      {directory.file("FIFO.TXT"), FileError::Kind::kNotARegularFile, "Not a regular file", false},
      {directory.file("ZERO.TXT"), FileError::Kind::kNotARegularFile, "Not a regular file", false},
      {"/dev/null", FileError::Kind::kNotARegularFile, "Not a regular file", false},
  };
  for (const auto& c : cases) {
    TextInput file(realFileSystem());
    FileError error = file.open(currentDirectory(LinkRule::kAny), c.path);
    EXPECT_EQ(error.kind(), c.kind) << c.path;
    EXPECT_EQ(error.reason(), c.reason) << c.path;
    EXPECT_EQ(error.missing(), c.missing) << c.path;
  }
}

}  // namespace
}  // namespace kvscorer
