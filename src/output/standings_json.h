// The standings as a JSON file, for league scripts and web pages that build on them.
//
// One object, which docs/kvscorer-standings.schema.json describes: the league, the game, the
// instant of writing, the weights, the first category, and the systems and the players, each
// with their total possible score and their rows in the order of the bulletin. Names and the
// league id are given without their trailing blanks, in UTF-8. UTF-8 without a BOM, LF line
// ends, and the layout of JsonWriter: one row on each line.
#pragma once

#include <string>

#include "output/web_standings.h"

namespace kvscorer {

std::string standingsJson(const WebStandings& standings);

// The instant in ISO 8601, local time with its offset: "1995-03-14T09:05:07+01:00".
std::string iso8601(const DateTime& instant);

}  // namespace kvscorer
