#include "testing/league_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace kvscorer::testing {
namespace {

// A generated full-scale league lists all of its systems and players, and a second run
// finds every one of them in the bulletins of the first.
TEST(LeagueGenerator, FullLeagueListsEveryEntryAndFindsItsPreviousRank) {
  for (bool gameA : {true, false}) {
    TestRun run;
    writeLeague(run.directory().path(), {.gameA = gameA});
    ASSERT_EQ(run.run(), 0);
    // Without the state files, a second run over the same bulletins takes the first one's
    // plain forms for the previous standings.
    std::filesystem::remove(run.file("KVSCORES.PRV"));
    std::filesystem::remove(run.file("KVPLAYER.PRV"));
    ASSERT_EQ(run.run(), 0);
    // Every row of both plain forms shows a previous rank, and the same as its own.
    for (const char* plain : {"KVSCORES.TXT", "KVPLAYER.TXT"}) {
      int rows = 0;
      std::istringstream lines(readFile(run.file(plain)));
      for (std::string row; std::getline(lines, row);) {
        if (!row.starts_with("(")) continue;
        ++rows;
        ASSERT_EQ(row.substr(1, 3), row.substr(row.size() - 4, 3)) << plain << ": " << row;
      }
      EXPECT_EQ(rows, 999) << plain;
    }
  }
  std::set<std::string> names;
  for (int n = 0; n < 999; ++n) {
    names.insert(systemName(n));
    names.insert(playerName(n));
    EXPECT_LE(playerName(n).size(), 24u);
    EXPECT_LE(systemName(n).size(), 24u);
  }
  EXPECT_EQ(names.size(), 2u * 999);
}

// Another night of the same league: another seed moves the entries, and a first entry of 1
// makes the first system and player leave and one of each come new.
TEST(LeagueGenerator, AnotherNightMovesEntriesAndBringsOneNewOfEach) {
  TestRun run;
  writeLeague(run.directory().path(), {});
  ASSERT_EQ(run.run(), 0);
  writeLeague(run.directory().path(), {.seed = 2, .firstEntry = 1});
  ASSERT_EQ(run.run(), 0);
  for (const char* plain : {"KVSCORES.TXT", "KVPLAYER.TXT"}) {
    int rows = 0;
    int moved = 0;
    std::vector<std::string> newcomers;
    std::istringstream lines(readFile(run.file(plain)));
    for (std::string row; std::getline(lines, row);) {
      if (!row.starts_with("(")) continue;
      ++rows;
      const std::string previous = row.substr(row.size() - 4, 3);
      if (previous == "  -") {
        newcomers.push_back(row.substr(6, 25));
      } else if (previous != row.substr(1, 3)) {
        ++moved;
      }
    }
    EXPECT_EQ(rows, 999) << plain;
    EXPECT_GT(moved, 900) << plain;
    ASSERT_EQ(newcomers.size(), 1u) << plain;
    const std::string newcomer = plain[2] == 'S' ? systemName(999) : playerName(999);
    EXPECT_EQ(newcomers[0].substr(0, newcomer.size()), newcomer) << plain;
  }
}

}  // namespace
}  // namespace kvscorer::testing
