#include "run/configuration.h"

#include <gtest/gtest.h>

#include "run/run_context.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::CapturedConsole;
using testing::dosLines;
using testing::ScratchDirectory;

struct Loaded {
  int result;
  Settings settings;
  std::string out;
  std::string err;
};

Loaded load(const std::string& bytes) {
  ScratchDirectory directory;
  testing::writeFile(directory.file("KVSCORER.CFG"), bytes);
  CapturedConsole console;
  testing::PinnedClock clock(testing::kExampleTime);
  auto context = std::make_unique<RunContext>(console.console(), realFileSystem(), clock);
  int result = loadConfiguration(*context, directory.file("KVSCORER.CFG"));
  return {result, context->settings, console.out(), console.err()};
}

TEST(Configuration, WorkedExampleLoadsAndAnnouncesTheLeague) {
  Loaded loaded = load(dosLines({"C:\\LEAGUE", "12", "BBOO", "10", "5", "3"}));
  EXPECT_EQ(loaded.result, 0);
  EXPECT_EQ(loaded.settings.dataDirectory, "C:\\LEAGUE");
  EXPECT_EQ(loaded.settings.leagueId, "12");
  EXPECT_EQ(loaded.settings.gameKind, "BBOO");
  EXPECT_TRUE(isGameA(loaded.settings));
  EXPECT_TRUE(readsRegionsBulletin(loaded.settings));
  EXPECT_EQ(loaded.settings.firstCategoryWeight, 10);
  EXPECT_EQ(loaded.settings.scoreWeight, 5);
  EXPECT_EQ(loaded.settings.networthWeight, 3);
  EXPECT_EQ(loaded.out, "   Determining scores for Hollow Kingdoms War League 12\n\r\n\r");
  EXPECT_EQ(loaded.err, "");
}

TEST(Configuration, GameBAnnouncesItsOwnTitle) {
  Loaded loaded = load(dosLines({"/league", "3", "HP", "1", "1", "1"}));
  EXPECT_EQ(loaded.out, "   Determining scores for Heron's Peak League 3\n\r\n\r");
}

TEST(Configuration, GameKindSelectsTheGameAndTheFirstCategoryBulletin) {
  struct Case {
    const char* gameKind;
    bool gameA;
    bool regions;
  };
  const Case cases[] = {
      {"b", true, false},     {"B", true, false},    {"BBO", true, false},     {"HP", false, false},
      {"", false, false},     {"bxxo", true, true},  {"Bxxo", true, true},     {"bxxO", true, true},
      {"xxxo", false, false}, {"Bxxa", true, false}, {"BBOOKING", true, true},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.gameKind = c.gameKind;
    EXPECT_EQ(isGameA(settings), c.gameA) << '"' << c.gameKind << '"';
    EXPECT_EQ(readsRegionsBulletin(settings), c.regions) << '"' << c.gameKind << '"';
  }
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
    Loaded loaded = load(dosLines({"D", "1", "B", c.line, "5", "3"}));
    EXPECT_EQ(loaded.settings.firstCategoryWeight, c.weight) << '"' << c.line << '"';
    // Every line gives its own setting, whatever the length of the one before.
    EXPECT_EQ(loaded.settings.scoreWeight, 5) << '"' << c.line << '"';
    EXPECT_EQ(loaded.settings.networthWeight, 3) << '"' << c.line << '"';
  }
}

TEST(Configuration, LinesLongerThanTheirLimitKeepTheirFirstCharactersOnly) {
  std::string directory(130, 'd');
  Loaded loaded = load(dosLines({directory, "12345", "BBOOKINGDOM", "10", "5", "3"}));
  EXPECT_EQ(loaded.settings.dataDirectory, std::string(120, 'd'));
  EXPECT_EQ(loaded.settings.leagueId, "1234");
  EXPECT_EQ(loaded.settings.gameKind, "BBOOKING");
  EXPECT_EQ(loaded.settings.firstCategoryWeight, 10);
  EXPECT_EQ(loaded.settings.scoreWeight, 5);
  EXPECT_EQ(loaded.settings.networthWeight, 3);
}

TEST(Configuration, FourCharacterLeagueIdKeepsTheGameKindOfTheNextLine) {
  Loaded loaded = load(dosLines({"D", "1234", "BBOO", "1", "2", "3"}));
  EXPECT_EQ(loaded.settings.leagueId, "1234");
  EXPECT_EQ(loaded.settings.gameKind, "BBOO");
  EXPECT_EQ(loaded.settings.networthWeight, 3);
}

TEST(Configuration, TrailingBlanksOfTheDataDirectoryAreKept) {
  Loaded loaded = load(dosLines({"/srv/league  ", "1", "B", "1", "1", "1"}));
  EXPECT_EQ(loaded.settings.dataDirectory, "/srv/league  ");
}

TEST(Configuration, ShortAndEmptyFilesLoadWithEmptyTextsAndZeroWeights) {
  Loaded shortFile = load("D\r\n07\r\nBBOO\r\n4");
  EXPECT_EQ(shortFile.result, 0);
  EXPECT_EQ(shortFile.settings.firstCategoryWeight, 4);
  EXPECT_EQ(shortFile.settings.scoreWeight, 0);
  EXPECT_EQ(shortFile.settings.networthWeight, 0);

  Loaded empty = load("");
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.settings.dataDirectory, "");
  EXPECT_EQ(empty.settings.leagueId, "");
  EXPECT_EQ(empty.settings.gameKind, "");
  EXPECT_EQ(empty.out, "   Determining scores for Heron's Peak League \n\r\n\r");
}

TEST(Configuration, MissingFileFailsWithItsPathAndWritesNothingElse) {
  ScratchDirectory directory;
  CapturedConsole console;
  testing::PinnedClock clock(testing::kExampleTime);
  auto context = std::make_unique<RunContext>(console.console(), realFileSystem(), clock);
  std::string path = directory.file("NONE.CFG");
  EXPECT_EQ(loadConfiguration(*context, path), 1);
  EXPECT_EQ(console.out(), "");
  EXPECT_EQ(console.err(), "Cannot open config file (" + path + ").\n");
}

// A configuration file that cannot be read to its end is no configuration: the rest of it
// is never silently taken for missing lines.
TEST(Configuration, ReadErrorFailsWithItsPath) {
  ScratchDirectory directory;
  testing::writeFile(directory.file("KVSCORER.CFG"), dosLines({"D", "07", "BBOO", "3", "2", "1"}));
  testing::FaultyFileSystem faulty(testing::FileCall::kRead, 1, EIO);
  CapturedConsole console;
  testing::PinnedClock clock(testing::kExampleTime);
  auto context = std::make_unique<RunContext>(console.console(), faulty, clock);
  EXPECT_EQ(loadConfiguration(*context, directory.file("KVSCORER.CFG")), 1);
  EXPECT_EQ(console.out(), "");
  EXPECT_EQ(console.err(), "Cannot read config file (" + directory.file("KVSCORER.CFG") + ").\n");
}

}  // namespace
}  // namespace kvscorer
