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

// The current page of a season: each table's chart above it and the rows' trends in its
// Trend column, with the links to the night before and the archive's index.
TEST(StandingsHtml, ACurrentPageWithItsSeasonAsAWhole) {
  testing::expectGolden(standingsHtml(testing::seasonWebStandings(), testing::seasonPageLinks()),
                        "output/testdata/web-standings/season.html");
}

TEST(StandingsHtml, ANightsPageInTheArchiveAsAWhole) {
  testing::expectGolden(standingsHtml(testing::seasonWebStandings(), testing::nightPageLinks(),
                                      PageForm::kArchivedNight),
                        "output/testdata/web-standings/night.html");
}

// A night's page holds nothing of the season: it is the page of the same standings without
// one. Without a season both forms are one page.
TEST(StandingsHtml, ANightsPageLeavesTheSeasonOut) {
  const PageLinks links = testing::nightPageLinks();
  EXPECT_EQ(standingsHtml(testing::seasonWebStandings(), links, PageForm::kArchivedNight),
            standingsHtml(testing::hostileWebStandings(), links, PageForm::kCurrent));
  EXPECT_EQ(standingsHtml(testing::gameBWebStandings(), {}, PageForm::kArchivedNight),
            standingsHtml(testing::gameBWebStandings()));
}

// A season in one table only: its chart and its Trend column, and the style of each only
// where it is drawn; a table that lists nobody gets no chart.
TEST(StandingsHtml, EachTableShowsItsOwnSeason) {
  const auto count = [](const std::string& page, const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) {
      ++found;
    }
    return found;
  };
  WebStandings standings = testing::seasonWebStandings();
  standings.players.season.reset();
  const std::string systemsOnly = standingsHtml(standings);
  EXPECT_EQ(count(systemsOnly, "<figure class=\"season\">"), 1U);
  EXPECT_EQ(count(systemsOnly, "<th scope=\"col\">Trend</th>"), 1U);
  EXPECT_EQ(count(systemsOnly, "<svg class=\"trend\""), standings.systems.rows.size());
  EXPECT_EQ(count(systemsOnly, "svg.trend {"), 1U);
  EXPECT_EQ(count(systemsOnly, "svg.chart {"), 1U);

  standings = testing::gameBWebStandings();
  standings.players.season = WebSeason{{{2024, 12, 31}}, {}};
  const std::string emptyTable = standingsHtml(standings);
  EXPECT_EQ(count(emptyTable, "<th scope=\"col\">Trend</th>"), 1U);
  EXPECT_EQ(count(emptyTable, "<figure"), 0U);
  EXPECT_EQ(count(emptyTable, "svg.trend {"), 1U);
  EXPECT_EQ(count(emptyTable, "svg.chart {"), 0U);
}

// A full-scale page (999 systems, 999 players) stays under 1.2 MB without a season and under
// 2 MB with one of 30 or 60 nights.
TEST(StandingsHtml, AFullScalePageStaysUnderItsBound) {
  struct Case {
    std::size_t nights;
    std::size_t bound;
  };
  for (const Case c : {Case{0, 1'200'000}, Case{30, 2'000'000}, Case{60, 2'000'000}}) {
    const std::string page = standingsHtml(testing::fullScaleWebStandings(c.nights));
    EXPECT_LT(page.size(), c.bound) << c.nights << " nights";
  }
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
