#include "testing/league_generator.h"

#include <gtest/gtest.h>

#include <set>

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
    ASSERT_EQ(run.run(), 0);
    EXPECT_EQ(run.context().table.systemCount, 999);
    EXPECT_EQ(run.context().table.playerCount, 999);
    for (int index = 0; index < 999; ++index) {
      ASSERT_NE(run.context().table.records[index].previousRank, 0) << index;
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

}  // namespace
}  // namespace kvscorer::testing
