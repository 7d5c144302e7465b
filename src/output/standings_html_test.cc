#include "output/standings_html.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "testing/web_standings_fixture.h"

namespace kvscorer {
namespace {

TEST(StandingsHtml, HostileLeagueAsAWhole) {
  testing::expectGolden(
      standingsHtml(testing::hostileWebStandings(),
                    {.json = testing::hostileJsonLink(), .archiveIndex = "", .previousNight = ""}),
      "output/testdata/web-standings/hostile.html");
}

TEST(StandingsHtml, GameBLeagueWithoutPlayersAsAWhole) {
  testing::expectGolden(standingsHtml(testing::gameBWebStandings()),
                        "output/testdata/web-standings/game-b.html");
}

// The page links to the JSON file where it stands in the page's directory or below, judged
// from the paths as given, normalised: relative, each byte outside a URL's unreserved
// characters percent-encoded.
TEST(StandingsHtml, LinksToTheJsonFileInItsDirectoryOrBelow) {
  struct Case {
    const char* page;
    const char* json;
    const char* link;
  };
  const Case cases[] = {
      {"index.html", "standings.json", "standings.json"},
      {"./index.html", "standings.json", "standings.json"},
      {"/var/www/league/index.html", "/var/www/league/standings.json", "standings.json"},
      {"/var/www/league/index.html", "/var/www/league/data/2026/standings.json",
       "data/2026/standings.json"},
      {"/var/www//league/./index.html", "/var/www/league/x/../standings.json", "standings.json"},
      {"www/index.html", "www/data/standings of \"42\" <&>.json",
       "data/standings%20of%20%2242%22%20%3C%26%3E.json"},
      {"www/index.html", "www/caf\xC3\xA9~_-.json", "caf%C3%A9~_-.json"},
      {"../www/index.html", "../www/standings.json", "standings.json"},
      // Not in the page's directory or below it.
      {"/var/www/league/index.html", "/var/www/standings.json", ""},
      {"/var/www/league/index.html", "/var/www/league2/standings.json", ""},
      {"www/index.html", "standings.json", ""},
      {"index.html", "../standings.json", ""},
      {"www/index.html", "www/../standings.json", ""},
      // One path absolute, the other not: the paths alone cannot tell.
      {"/var/www/league/index.html", "standings.json", ""},
      {"index.html", "/var/www/league/standings.json", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jsonLinkOf(c.page, c.json), c.link) << c.page << " " << c.json;
  }
}

}  // namespace
}  // namespace kvscorer
