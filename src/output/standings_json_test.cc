/*
 * Compares whole documents with golden files, so that a change to a member, to the order or to the
 * layout shows, and checks the offsets of iso8601 one by one. The standings come from the fixtures
 * that the web page's tests use too, so a change to a fixture can alter the expected files of
 * both.
 */
#include "output/standings_json.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "testing/web_standings_fixture.h"

namespace kvscorer {
namespace {

TEST(StandingsJson, HostileLeagueAsAWhole) {
  testing::expectGolden(standingsJson(testing::hostileWebStandings()),
                        "output/testdata/web-standings/hostile.json");
}

TEST(StandingsJson, GameBLeagueWithoutPlayersAsAWhole) {
  testing::expectGolden(standingsJson(testing::gameBWebStandings()),
                        "output/testdata/web-standings/game-b.json");
}

// Each table's trendNights and each row's trend, a gap as null, in the table of each season.
TEST(StandingsJson, TheTrendsOfASeasonAsAWhole) {
  testing::expectGolden(standingsJson(testing::seasonWebStandings()),
                        "output/testdata/web-standings/season.json");
}

TEST(StandingsJson, GeneratedIsLocalTimeWithItsOffset) {
  struct Case {
    DateTime instant;
    const char* iso;
  };
  // The last number is the offset in minutes: 330 is 5 * 60 + 30, "+05:30". With -30 the hours are
  // 0, so only the sign tells it from "+00:30".
  const Case cases[] = {
      {{1995, 3, 14, 9, 5, 7, 60}, "1995-03-14T09:05:07+01:00"},
      {{2024, 12, 31, 23, 59, 58, 0}, "2024-12-31T23:59:58+00:00"},
      {{2024, 1, 2, 0, 0, 0, -300}, "2024-01-02T00:00:00-05:00"},
      {{2024, 6, 30, 12, 30, 45, 330}, "2024-06-30T12:30:45+05:30"},
      {{2024, 6, 30, 12, 30, 45, -570}, "2024-06-30T12:30:45-09:30"},
      {{2024, 6, 30, 12, 30, 45, -30}, "2024-06-30T12:30:45-00:30"},
      {{2024, 6, 30, 12, 30, 45, 840}, "2024-06-30T12:30:45+14:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(iso8601(c.instant), c.iso);
}

}  // namespace
}  // namespace kvscorer
