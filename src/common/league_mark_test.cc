#include "common/league_mark.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

TEST(LeagueMark, TwoLinesOfTheGameAndTheLeagueReadBackAsTheyWereWritten) {
  const LeagueMark mark{"Hollow Kingdoms War", "<&\"é"};
  EXPECT_EQ(leagueMarkText(mark), "Hollow Kingdoms War\n<&\"é\n");
  EXPECT_EQ(leagueMarkOf(leagueMarkText(mark)), mark);
  EXPECT_EQ(leagueMarkOf(leagueMarkText({"Heron's Peak", ""})), (LeagueMark{"Heron's Peak", ""}));
  // What a hand or an editor leaves: CR LF, no last line end, lines beyond the two.
  EXPECT_EQ(leagueMarkOf("Heron's Peak\r\n7\r\n"), (LeagueMark{"Heron's Peak", "7"}));
  EXPECT_EQ(leagueMarkOf("Heron's Peak\n7"), (LeagueMark{"Heron's Peak", "7"}));
  EXPECT_EQ(leagueMarkOf("Heron's Peak\n7\nmore\n"), (LeagueMark{"Heron's Peak", "7"}));
  EXPECT_EQ(leagueMarkOf(""), (LeagueMark{"", ""}));
}

}  // namespace
}  // namespace kvscorer
