// The standings of one run as the web sees them: what the JSON file (standings_json.h) and
// the web page (standings_html.h) are written from.
//
// It holds what the two ranking bulletins list, row for row in their order, as plain
// values, and what each table's previous standings listed: how many rows, the date and time
// of their footer, and for each row whether they ranked it, did not list it, or could not
// tell it from another entry of the same shown name. Names and the league id come in the
// form that the bulletins show (at most 25 characters, control bytes as "?", code page 437);
// the JSON file and the page drop their trailing blanks and give them in UTF-8 (webText).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/game.h"
#include "common/nights.h"
#include "common/ranking.h"
#include "common/settings.h"
#include "common/standings_table.h"
#include "platform/clock.h"
#include "scoring/season_trend.h"

namespace kvscorer {

// A rank and the points that it gives in one category; rank 0: not ranked there.
struct CategoryStanding {
  int rank = 0;
  std::int32_t points = 0;
};

// One listed row of a ranking bulletin.
struct WebRow {
  int rank = 0;  // the overall rank: equal totals share one
  std::int32_t total = 0;
  int previous = 0;  // 0: none
  std::string name;  // shown form
  std::string bbs;   // shown form; players only
  CategoryStanding first;
  CategoryStanding score;
  CategoryStanding networth;
  PreviousStanding previousStanding = PreviousStanding::kNotListed;
};

// A table's season, from the archive of its nights: the nights of the season up to tonight,
// oldest first (at most the season chart's latest 60), and for each listed row, in the order
// of the rows, its rank on each of those nights, 0 where it was not listed.
struct WebSeason {
  std::vector<NightDate> nights;
  std::vector<std::vector<int>> ranks;
};

// One ranking bulletin's listed rows and its total possible score, and what its previous
// standings listed.
struct WebTable {
  std::int32_t possible = 0;
  std::vector<WebRow> rows;
  // The rows of the previous standings: 0 on the first night of a season.
  int previousListed = 0;
  // The date and time of the previous standings' footer, local time without an offset.
  std::optional<DateTime> previousGenerated;
  // Where the run keeps an archive of its nights (--archive): the season up to tonight.
  std::optional<WebSeason> season;
};

struct WebStandings {
  std::string leagueId;       // shown form
  std::string game;           // the game's name: "Hollow Kingdoms War", "Heron's Peak"
  std::string firstCategory;  // the game's name of its first category: "regions", "land"
  Weights weights;
  // The local date and time of the player bulletin's footer, with its offset from UTC.
  DateTime generated;
  WebTable systems;
  WebTable players;
};

// A pass as the run leaves it for the web: its ranking, and what its previous standings
// listed.
struct PassStandings {
  Ranking ranking;
  int previousListed = 0;
  std::optional<DateTime> previousGenerated;
};

// The season of `table` over its latest `count` nights (kRowTrendNights for the Trend column
// and the JSON's trend, kSeasonChartNights for the season's chart): the nights, oldest first,
// and for each listed row, in their order, its rank on each of them, 0 where it was not
// listed. Of a row for which the season holds fewer ranks than nights, the nights without one
// are its earliest, on which it was not listed. None where the table has no season, or one
// without a night (a season holds tonight).
std::optional<TableTrend> latestSeason(const WebTable& table, std::size_t count);

// A shown name or league id as the JSON file and the page give it: without its trailing
// blanks, in UTF-8.
std::string webText(std::string_view shown);

// The previous rank less the rank (positive: up the table), where the row has a previous
// rank.
std::optional<int> movementOf(const WebRow& row);

// Whether the row's entry is new in the table: its previous standings list rows, but none for
// its name.
bool isNewEntry(const WebRow& row, const WebTable& table);

// The standings of a run of `game`'s league `leagueId` with `weights`: the rows of both
// passes, in their order, and the instant of the player bulletin's footer.
WebStandings webStandingsOf(const Game& game, const std::string& leagueId, const Weights& weights,
                            const DateTime& generated, const PassStandings& systems,
                            const PassStandings& players);

}  // namespace kvscorer
