#include "testing/web_standings_fixture.h"

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "common/shown_name.h"
#include "output/standings_html.h"
#include "testing/league_generator.h"

namespace kvscorer::testing {
namespace {

// A name as the bulletins show it: at most 25 characters, control bytes as "?".
std::string shown(std::string_view name) {
  return std::string(ShownName(name).view());
}

}  // namespace

// The names go through ShownName, as a row shows them; the points are those of the ranks,
// with weights 3/2/1, as the scoring gives them.
WebStandings hostileWebStandings() {
  WebStandings standings;
  standings.leagueId = "<&\"\x82";
  standings.game = "Hollow Kingdoms War";
  standings.firstCategory = "regions";
  standings.weights = {3, 2, 1};
  standings.generated = {1995, 3, 14, 9, 5, 7, 60};  // an hour ahead of UTC
  // clang-format off
  const std::string starfall = shown("Starfall Outpost BBS        ");
  const std::string script = shown("<script>alert(1)</script>XYZ");
  const std::string cafe = shown("Caf\x82 \xDA\xC4\xC4\xBF Tom & \"Jerry\"");
  const std::string node = shown("C:\\BBS\\NODE\t1\x1B\x9B\x9D\xA4\xFF  ");
  constexpr PreviousStanding kRanked = PreviousStanding::kRanked;
  constexpr PreviousStanding kNotListed = PreviousStanding::kNotListed;
  constexpr PreviousStanding kShared = PreviousStanding::kShared;
  standings.systems = {.possible = 30, .rows = {
      {1, 27, 2, starfall, "", {1, 15}, {2, 8}, {2, 4}, kRanked},
      {1, 27, 0, script, "", {2, 12}, {1, 10}, {1, 5}, kNotListed},
      {2, 17, 1, cafe, "", {3, 9}, {3, 6}, {4, 2}, kRanked},
      {3, 11, 3, node, "", {4, 6}, {5, 2}, {3, 3}, kRanked},
      {4, 8, 12, shown("\xB0\xB1\xB2\xDB Night Owl \xC9\xCD\xBB\x7F"), "", {5, 3}, {4, 4}, {5, 1},
       kRanked},
  }, .previousListed = 6, .previousGenerated = DateTime{1995, 3, 13, 9, 0, 0, 0}, .season = std::nullopt};
  // The players' previous plain form lists rows, but its footer gives no date.
  standings.players = {.possible = 24, .rows = {
      {1, 22, 4, shown("Sir Galen"), starfall, {1, 12}, {1, 8}, {3, 2}, kRanked},
      {2, 17, 0, shown("Mira \"Vo\" V\x94stok"), script, {2, 9}, {3, 4}, {1, 4}, kShared},
      {3, 9, 0, shown("\x8E\x99\x9A & \\o/ <b>"), cafe, {0, 0}, {2, 6}, {2, 3}, kNotListed},
      {3, 9, 1, shown("Old Tam                     "), node, {3, 6}, {4, 2}, {4, 1}, kRanked},
  }, .previousListed = 3, .previousGenerated = std::nullopt, .season = std::nullopt};
  // clang-format on
  return standings;
}

std::string hostileJsonLink() {
  return jsonLinkOf("pages/./hostile.html", "pages/data/../data/<&> \"standings\".json");
}

// The first night of a season, with weights 10/5/2; nobody in the player pass, whose total
// possible score is then 0.
WebStandings gameBWebStandings() {
  WebStandings standings;
  standings.leagueId = "42";
  standings.game = "Heron's Peak";
  standings.firstCategory = "land";
  standings.weights = {10, 5, 2};
  standings.generated = {2024, 12, 31, 23, 59, 58, -300};  // five hours behind UTC
  // clang-format off
  standings.systems = {.possible = 34, .rows = {
      {1, 29, 0, "Heron's Rest", "", {1, 20}, {2, 5}, {1, 4}, PreviousStanding::kNotListed},
      {2, 22, 0, "Blue Lagoon BBS", "", {2, 10}, {1, 10}, {2, 2}, PreviousStanding::kNotListed},
  }, .previousListed = 0, .previousGenerated = std::nullopt, .season = std::nullopt};
  // clang-format on
  standings.players = {.possible = 0,
                       .rows = {},
                       .previousListed = 0,
                       .previousGenerated = std::nullopt,
                       .season = std::nullopt};
  return standings;
}

WebStandings seasonWebStandings() {
  WebStandings standings = hostileWebStandings();
  const std::vector<NightDate> nights = {{1995, 3, 4},  {1995, 3, 5},  {1995, 3, 6},  {1995, 3, 7},
                                         {1995, 3, 9},  {1995, 3, 10}, {1995, 3, 11}, {1995, 3, 12},
                                         {1995, 3, 13}, {1995, 3, 14}};
  // In the order of the rows: tonight's rank last, the previous rank before it.
  standings.systems.season = WebSeason{nights,
                                       {
                                           {5, 4, 4, 3, 3, 2, 1, 1, 2, 1},
                                           {0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                           {1, 1, 2, 0, 0, 1, 1, 2, 1, 2},
                                           {3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
                                           {0, 0, 12, 11, 0, 9, 10, 12, 12, 4},
                                       }};
  const std::vector<NightDate> players(nights.end() - 4, nights.end());
  standings.players.season = WebSeason{players,
                                       {
                                           {2, 3, 4, 1},
                                           {0, 0, 0, 2},
                                           {0, 0, 0, 3},
                                           {1, 1, 1, 3},
                                       }};
  return standings;
}

PageLinks seasonPageLinks() {
  return {.json = hostileJsonLink(),
          .archiveIndex = "nights/index.html",
          .previousNight = "nights/1995-03-13/index.html"};
}

PageLinks nightPageLinks() {
  return {.json = "standings.json",
          .archiveIndex = "../index.html",
          .previousNight = "../1995-03-13/index.html"};
}

namespace {

// A table of 999 rows of `name`s: the ranks, totals and points of each category as the
// scoring would give them with weights 3/2/1, every category's ranks a shuffle of the rows.
// Each row's ranks over the season walk back from tonight's, a step of up to a twentieth of
// the rank a night, so that the leaders' lines stay near the top; its previous rank is its
// rank on the night before.
WebTable fullScaleTable(std::string (*name)(int), bool players, std::size_t nights,
                        std::mt19937& random) {
  constexpr int kRows = 999;
  WebTable table;
  table.possible = kRows * 6;
  table.previousListed = kRows;
  table.previousGenerated = DateTime{2026, 12, 24, 4, 30, 7, 0};
  std::vector<int> categories[3];
  for (std::vector<int>& ranks : categories) {
    for (int r = 1; r <= kRows; ++r) ranks.push_back(r);
    std::shuffle(ranks.begin(), ranks.end(), random);
  }
  // A night a day up to tonight, 2026-12-25: back into September at most.
  WebSeason season;
  NightDate date{2026, 12, 25};
  for (std::size_t n = 0; n < nights; ++n) {
    season.nights.push_back(date);
    if (--date.day == 0) {
      --date.month;
      date.day = date.month == 11 || date.month == 9 ? 30 : 31;
    }
  }
  std::reverse(season.nights.begin(), season.nights.end());
  std::uniform_int_distribution<int> tenth(0, 9);
  for (int r = 0; r < kRows; ++r) {
    WebRow row;
    row.rank = r + 1;
    row.total = 6 * (kRows - r);
    row.name = name(r);
    if (players) row.bbs = systemName((r * 13) % kRows);
    const auto category = [&](int k, int weight) {
      const int rank = categories[k][static_cast<std::size_t>(r)];
      return CategoryStanding{rank, weight * (kRows + 1 - rank)};
    };
    row.first = category(0, 3);
    row.score = category(1, 2);
    row.networth = category(2, 1);
    // A few rows new tonight, on no earlier night.
    const bool isNew = r % 97 == 5;
    std::vector<int> ranks(std::max<std::size_t>(nights, 2), 0);
    int rank = row.rank;
    ranks.back() = rank;
    const int step = std::max(1, rank / 20);
    std::uniform_int_distribution<int> walk(-step, step);
    for (std::size_t n = ranks.size() - 1; n-- > 0 && !isNew;) {
      rank = std::clamp(rank + walk(random), 1, kRows);
      if (n + 2 == ranks.size() || tenth(random) != 0) ranks[n] = rank;
    }
    row.previous = ranks[ranks.size() - 2];
    row.previousStanding = isNew ? PreviousStanding::kNotListed : PreviousStanding::kRanked;
    table.rows.push_back(std::move(row));
    if (nights > 0) {
      ranks.erase(ranks.begin(), ranks.end() - static_cast<std::ptrdiff_t>(nights));
      season.ranks.push_back(std::move(ranks));
    }
  }
  if (nights > 0) table.season = std::move(season);
  return table;
}

}  // namespace

WebStandings fullScaleWebStandings(std::size_t nights) {
  std::mt19937 random(26);
  WebStandings standings;
  standings.leagueId = "42";
  standings.game = "Hollow Kingdoms War";
  standings.firstCategory = "regions";
  standings.weights = {3, 2, 1};
  standings.generated = {2026, 12, 25, 4, 30, 7, 60};
  standings.systems = fullScaleTable(systemName, /*players=*/false, nights, random);
  standings.players = fullScaleTable(playerName, /*players=*/true, nights, random);
  return standings;
}

}  // namespace kvscorer::testing
