// The standings of one run as the web sees them: what the JSON file (standings_json.h) and
// the web page (standings_html.h) are written from.
//
// It holds what the two ranking bulletins list, row for row in their order, as plain
// values. Names and the league id come in the form that the bulletins show (at most 25
// characters, control bytes as "?", code page 437); the JSON file and the page drop their
// trailing blanks and give them in UTF-8 (webText).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/game.h"
#include "common/ranking.h"
#include "common/settings.h"
#include "platform/clock.h"

namespace kvscorer {

// A rank and the points that it gives in one category.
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
};

// One ranking bulletin's listed rows and its total possible score.
struct WebTable {
  std::int32_t possible = 0;
  std::vector<WebRow> rows;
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

// A shown name or league id as the JSON file and the page give it: without its trailing
// blanks, in UTF-8.
std::string webText(std::string_view shown);

// The standings of a run of `game`'s league `leagueId` with `weights`: the rows of both
// rankings, in their order, and the instant of the player bulletin's footer.
WebStandings webStandingsOf(const Game& game, const std::string& leagueId, const Weights& weights,
                            const DateTime& generated, const Ranking& systems,
                            const Ranking& players);

}  // namespace kvscorer
