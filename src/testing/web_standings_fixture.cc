#include "testing/web_standings_fixture.h"

#include <string>
#include <string_view>

#include "common/shown_name.h"
#include "output/standings_html.h"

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

}  // namespace kvscorer::testing
