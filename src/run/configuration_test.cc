#include "run/configuration.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::dosLines;
using testing::ScratchDirectory;

Configuration load(const std::string& bytes) {
  ScratchDirectory directory;
  testing::writeFile(directory.file("KVSCORER.CFG"), bytes);
  return loadConfiguration(realFileSystem(), currentDirectory(LinkRule::kAny),
                           directory.file("KVSCORER.CFG"));
}

TEST(Configuration, SixLinesGiveTheSixSettings) {
  Configuration loaded = load(dosLines({"C:\\LEAGUE", "12", "BBOO", "10", "5", "3"}));
  EXPECT_TRUE(loaded.status.ok());
  EXPECT_EQ(loaded.settings.dataDirectory, "C:\\LEAGUE");
  EXPECT_EQ(loaded.settings.leagueId, "12");
  EXPECT_EQ(loaded.settings.gameKind, "BBOO");
  EXPECT_EQ(loaded.settings.weights.firstCategory, 10);
  EXPECT_EQ(loaded.settings.weights.score, 5);
  EXPECT_EQ(loaded.settings.weights.networth, 3);
}

TEST(Configuration, WeightsAreTheLeadingNumberOfTheirLine) {
  struct Case {
    const char* line;
    int weight;
  };
  const Case cases[] = {{" 7", 7},      {"+7", 7},       {"7x", 7},     {"-2", -2},
                        {"x7", 0},      {"", 0},         {"\t9", 9},    {"1000", 1000},
                        {"-999", -999}, {"12345", 1234}, {"9999", 9999}};
  for (const Case& c : cases) {
    Configuration loaded = load(dosLines({"D", "1", "B", c.line, "5", "3"}));
    EXPECT_EQ(loaded.settings.weights.firstCategory, c.weight) << '"' << c.line << '"';
    // Every line gives its own setting, whatever the length of the one before.
    EXPECT_EQ(loaded.settings.weights.score, 5) << '"' << c.line << '"';
    EXPECT_EQ(loaded.settings.weights.networth, 3) << '"' << c.line << '"';
  }
}

TEST(Configuration, LinesLongerThanTheirLimitKeepTheirFirstCharactersOnly) {
  std::string directory(130, 'd');
  Configuration loaded = load(dosLines({directory, "12345", "BBOOKINGDOM", "10", "5", "3"}));
  EXPECT_EQ(loaded.settings.dataDirectory, std::string(120, 'd'));
  EXPECT_EQ(loaded.settings.leagueId, "1234");
  EXPECT_EQ(loaded.settings.gameKind, "BBOOKING");
  EXPECT_EQ(loaded.settings.weights.firstCategory, 10);
  EXPECT_EQ(loaded.settings.weights.score, 5);
  EXPECT_EQ(loaded.settings.weights.networth, 3);
}

TEST(Configuration, FourCharacterLeagueIdKeepsTheGameKindOfTheNextLine) {
  Configuration loaded = load(dosLines({"D", "1234", "BBOO", "1", "2", "3"}));
  EXPECT_EQ(loaded.settings.leagueId, "1234");
  EXPECT_EQ(loaded.settings.gameKind, "BBOO");
  EXPECT_EQ(loaded.settings.weights.networth, 3);
}

TEST(Configuration, TrailingBlanksOfTheDataDirectoryAreKept) {
  Configuration loaded = load(dosLines({"/srv/league  ", "1", "B", "1", "1", "1"}));
  EXPECT_EQ(loaded.settings.dataDirectory, "/srv/league  ");
}

TEST(Configuration, ShortAndEmptyFilesLoadWithEmptyTextsAndZeroWeights) {
  Configuration shortFile = load("D\r\n07\r\nBBOO\r\n4");
  EXPECT_TRUE(shortFile.status.ok());
  EXPECT_EQ(shortFile.settings.weights.firstCategory, 4);
  EXPECT_EQ(shortFile.settings.weights.score, 0);
  EXPECT_EQ(shortFile.settings.weights.networth, 0);

  Configuration empty = load("");
  EXPECT_TRUE(empty.status.ok());
  EXPECT_EQ(empty.settings.dataDirectory, "");
  EXPECT_EQ(empty.settings.leagueId, "");
  EXPECT_EQ(empty.settings.gameKind, "");
}

// A line longer than what counts of it, and a file of fewer than six lines, are loaded as
// ever, with a warning for each that says what the settings became.
TEST(Configuration, CutAndMissingLinesAreWarnedOf) {
  ScratchDirectory directory;
  const std::string path = directory.file("KVSCORER.CFG");
  auto cut = [&](int line, int characters) {
    return "Warning: line " + std::to_string(line) + " of " + path + " is cut to " +
           std::to_string(characters) + " characters.\n";
  };
  auto missing = [&](int lines) {
    return "Warning: " + path + " has only " + std::to_string(lines) +
           " of its 6 lines; the missing settings are empty or 0.\n";
  };
  const struct {
    std::string bytes;
    std::vector<std::string> warnings;
  } cases[] = {
      {dosLines({"D", "07", "BBOO", "3", "2", "1"}), {}},
      {dosLines({std::string(120, 'd'), "1234", "BBOOKING", "1000", "-999", "+999"}), {}},
      {dosLines({std::string(121, 'd'), "12345", "BBOOKINGS", "3", "20000", "1"}),
       {cut(1, 120), cut(2, 4), cut(3, 8), cut(5, 4)}},
      {dosLines({"D", "07", "BBOO", "3", "2", "1", "a seventh line"}), {}},
      {"D\r\n07\r\nBBOO\r\n4", {missing(4)}},
      {dosLines({"D", "07", "BBOO", "3", "2"}), {missing(5)}},
      {"", {missing(0)}},
      {dosLines({"D", "07", "BBOOKINGS"}), {cut(3, 8), missing(3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing::writeFile(path, c.bytes);
    Configuration loaded =
        loadConfiguration(realFileSystem(), currentDirectory(LinkRule::kAny), path);
    EXPECT_TRUE(loaded.status.ok());
    EXPECT_EQ(loaded.warnings, c.warnings);
  }
}

// A weight whose kept text is not a whole number (white space, a sign, digits, white space)
// still weighs its leading number, but is warned of, line by line after the line's cut; its
// text is shown with control bytes as "?".
TEST(Configuration, WeightsThatAreNoWholeNumbersAreWarnedOf) {
  ScratchDirectory directory;
  const std::string path = directory.file("KVSCORER.CFG");
  auto weight = [&](int line, const std::string& shown, int value) {
    return "Warning: line " + std::to_string(line) + " of " + path + " (\"" + shown +
           "\") is not a whole number; its weight is " + std::to_string(value) + ".\n";
  };
  const struct {
    std::string line;  // the first-category weight
    std::vector<std::string> warnings;
  } cases[] = {
      {"3", {}},
      {" 7", {}},
      {"+7", {}},
      {"-2", {}},
      {"-0", {}},
      {"0003", {}},
      {"\t9\t", {}},
      {" 7 ", {}},
      {"", {}},
      {"O3", {weight(4, "O3", 0)}},
      {"7x", {weight(4, "7x", 7)}},
      {"x7", {weight(4, "x7", 0)}},
      {"1 2", {weight(4, "1 2", 1)}},
      {"--3", {weight(4, "--3", 0)}},
      {"+-3", {weight(4, "+-3", 0)}},
      {"-", {weight(4, "-", 0)}},
      {"   ", {weight(4, "   ", 0)}},
      {"3\x1b", {weight(4, "3?", 3)}},
      {std::string("3\0", 2), {weight(4, "3?", 3)}},
      {"\xc2\x9b"
       "1",
       {weight(4, "?1", 0)}},
      {"12345", {"Warning: line 4 of " + path + " is cut to 4 characters.\n"}},
      {"12x45",
       {"Warning: line 4 of " + path + " is cut to 4 characters.\n", weight(4, "12x4", 12)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    testing::writeFile(path, dosLines({"D", "07", "BBOO", c.line, "5", "3"}));
    Configuration loaded =
        loadConfiguration(realFileSystem(), currentDirectory(LinkRule::kAny), path);
    EXPECT_TRUE(loaded.status.ok());
    EXPECT_EQ(loaded.warnings, c.warnings);
  }
  // Line by line: a line's cut, then its weight, then the next line's; the missing lines last.
  testing::writeFile(path, "D\r\n07\r\nBBOO\r\n7xyz9\r\nO3");
  Configuration loaded =
      loadConfiguration(realFileSystem(), currentDirectory(LinkRule::kAny), path);
  EXPECT_EQ(loaded.settings.weights.firstCategory, 7);
  EXPECT_EQ(loaded.settings.weights.score, 0);
  EXPECT_EQ(loaded.warnings,
            (std::vector<std::string>{
                "Warning: line 4 of " + path + " is cut to 4 characters.\n", weight(4, "7xyz", 7),
                weight(5, "O3", 0),
                "Warning: " + path +
                    " has only 5 of its 6 lines; the missing settings are empty or 0.\n"}));
}

TEST(Configuration, MissingFileFailsWithItsPath) {
  ScratchDirectory directory;
  std::string path = directory.file("NONE.CFG");
  EXPECT_EQ(loadConfiguration(realFileSystem(), currentDirectory(LinkRule::kAny), path)
                .status.errorMessage(),
            "Cannot open config file (" + path + "): No such file or directory.\n");
}

// A configuration file that cannot be read to its end is no configuration: the rest of it
// is never silently taken for missing lines.
TEST(Configuration, ReadErrorFailsWithItsPath) {
  ScratchDirectory directory;
  testing::writeFile(directory.file("KVSCORER.CFG"), dosLines({"D", "07", "BBOO", "3", "2", "1"}));
  testing::FaultyFileSystem faulty(testing::FileCall::kRead, 1, EIO);
  EXPECT_EQ(
      loadConfiguration(faulty, currentDirectory(LinkRule::kAny), directory.file("KVSCORER.CFG"))
          .status.errorMessage(),
      "Cannot read config file (" + directory.file("KVSCORER.CFG") + "): Input/output error.\n");
}

// Six lines are a few hundred bytes. A file longer than 64 KiB whose six lines do not end
// within its first 64 KiB is no configuration and fails at once: nothing past 64 KiB is ever
// read (a sparse file of terabytes would otherwise hold the run), and what follows the six
// lines is never read beyond its first chunk. A short file of fewer lines is not too large.
TEST(Configuration, FileWhoseLinesDoNotEndWithinItsFirst64KiBIsTooLarge) {
  const std::string six = dosLines({"D", "07", "BBOO", "3", "2", "1"});
  const std::string rest = dosLines({"07", "BBOO", "3", "2", "1"});  // 21 bytes with line one's end
  const struct {
    const char* what;
    std::string bytes;
    std::uintmax_t size;  // where larger than the bytes: the rest of the file is a hole
    bool tooLarge;
    std::uint64_t mostRead;
  } cases[] = {
      {"six lines, then a MiB of anything", six + std::string(1 << 20, 'x'), 0, false, 16384},
      {"three lines, then 70 KB without a line end",
       dosLines({"D", "07", "BBOO"}) + std::string(70000, 'x'), 0, true, 65536},
      {"one line of exactly 64 KiB and nothing else", std::string(65536, 'x'), 0, false, 65536},
      {"one line a byte longer", std::string(65537, 'x'), 0, true, 65536},
      {"the sixth line ends with the 65,536th byte",
       std::string(65536 - 21, 'x') + "\r\n" + rest + "more", 0, false, 65536},
      {"the sixth line ends with the 65,537th", std::string(65537 - 21, 'x') + "\r\n" + rest, 0,
       true, 65536},
      {"a Ctrl-Z within the first 64 KiB ends a longer file",
       dosLines({"D", "07"}) + "\x1a" + std::string(70000, 'x'), 0, false, 16384},
      {"a short file of three lines", dosLines({"D", "07", "BBOO"}), 0, false, 16384},
      {"a sparse file of 4 GiB", "", std::uintmax_t{4} << 30, true, 65536},
  };
  ScratchDirectory directory;
  const std::string path = directory.file("KVSCORER.CFG");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::writeFile(path, c.bytes);
    if (c.size > 0) std::filesystem::resize_file(path, c.size);
    testing::FaultyFileSystem counted;
    Configuration loaded = loadConfiguration(counted, currentDirectory(LinkRule::kAny), path);
    EXPECT_EQ(loaded.status.errorMessage(),
              c.tooLarge ? "Cannot open config file (" + path + "): File too large.\n" : "");
    if (c.tooLarge) {
      EXPECT_EQ(loaded.warnings, std::vector<std::string>{});
    }
    EXPECT_LE(counted.bytesRead(), c.mostRead);
  }
}

// A run of the superuser judges its configuration on what the opening found, before it reads
// a byte: one that another user may write, or that lies in another user's directory, is
// refused unread, however large (here a sparse file of 4 GiB that a group member made of it).
TEST(Configuration, RunOfTheSuperuserJudgesTheFileBeforeItReadsAnyOfIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to give files to other users";
  constexpr uid_t kBbs = 65534;
  constexpr uid_t kMal = 4343;
  const struct {
    const char* what;
    uid_t owner;
    mode_t mode;
    uid_t directoryOwner;
    bool refused;
  } cases[] = {
      {"the superuser's, writable by no one else", 0, 0644, 0, false},
      {"the superuser's, that its group may write", 0, 0664, 0, true},
      {"the owner's, in the owner's directory", kBbs, 0644, kBbs, false},
      {"the owner's, in the superuser's directory", kBbs, 0600, 0, false},
      {"the owner's, that its group may write", kBbs, 0664, kBbs, true},
      {"a group member's, in the owner's directory", kMal, 0600, kBbs, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory directory;
    ASSERT_EQ(::chown(directory.path().c_str(), c.directoryOwner, 0), 0);
    const std::string path = directory.file("KVSCORER.CFG");
    testing::writeFile(path, dosLines({"D", "07", "BBOO", "3", "2", "1"}));
    if (c.refused) std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
    ASSERT_EQ(::chown(path.c_str(), c.owner, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    testing::FaultyFileSystem counted;
    Configuration loaded =
        loadConfiguration(counted, currentDirectory(LinkRule::kSuperuser), path, true);
    EXPECT_TRUE(loaded.status.ok()) << loaded.status.errorMessage();
    EXPECT_EQ(loaded.refused, c.refused);
    EXPECT_EQ(loaded.settings.dataDirectory, c.refused ? "" : "D");
    if (c.refused) {
      EXPECT_EQ(counted.bytesRead(), 0u);
    }
  }
}

}  // namespace
}  // namespace kvscorer
