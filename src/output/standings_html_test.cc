#include "output/standings_html.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "testing/web_standings_fixture.h"

namespace kvscorer {
namespace {

TEST(StandingsHtml, HostileLeagueAsAWhole) {
  testing::expectGolden(standingsHtml(testing::hostileWebStandings()),
                        "output/testdata/web-standings/hostile.html");
}

TEST(StandingsHtml, GameBLeagueWithoutPlayersAsAWhole) {
  testing::expectGolden(standingsHtml(testing::gameBWebStandings()),
                        "output/testdata/web-standings/game-b.html");
}

}  // namespace
}  // namespace kvscorer
