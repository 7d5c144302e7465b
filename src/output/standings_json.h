// The standings as a JSON file, for league scripts and web pages that build on them.
//
// One object of version 2, which docs/kvscorer-standings.schema.json describes: its version
// first, the league, the game, the instant of writing, the weights, the first category, and
// the systems and the players, each with their total possible score, what their previous
// standings listed, and their rows in the order of the bulletin, each with its movement and
// whether it is new. Where a table has a season (an archive of nights), it holds the dates of
// the season's latest 30 nights, oldest first ("trendNights"), and each of its rows its rank
// on each of them ("trend", null where it was not listed). Names and the league id are given
// without their trailing blanks, in UTF-8. UTF-8 without a BOM, LF line ends, and the layout
// of JsonWriter: one row on each line.
//
// Within a version no member changes its meaning or goes away; a later one may add members,
// which a consumer ignores.
#pragma once

#include <string>

#include "output/web_standings.h"

namespace kvscorer {

// The version of the document that standingsJson writes.
inline constexpr int kStandingsJsonVersion = 2;

std::string standingsJson(const WebStandings& standings);

// The instant in ISO 8601, local time with its offset: "1995-03-14T09:05:07+01:00".
std::string iso8601(const DateTime& instant);
// Local time without an offset, for a time whose offset is not known: "1995-03-14T09:05:07".
std::string iso8601WithoutOffset(const DateTime& instant);

}  // namespace kvscorer
