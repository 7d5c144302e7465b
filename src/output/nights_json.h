// The archive's index as data, index.json, for league sites that build on the archive.
//
// One object, which docs/kvscorer-nights.schema.json describes ("$id"
// "urn:kvscorer:nights:1"): its version, the league and the game, and the nights, oldest
// first, each with its date, the paths of its page and its standings relative to the index,
// and for each table its leader (null where it listed nobody) and its place in the table's
// seasons by the season rule (common/nights.h). Names and the league id are given without
// their trailing blanks, in UTF-8. UTF-8 without a BOM, LF line ends, one night on each line
// (the layout of JsonWriter).
#pragma once

#include <string>
#include <vector>

#include "common/nights.h"

namespace kvscorer {

// The nights of `game`'s league `leagueId` (its shown form), in date order.
std::string nightsJson(const std::string& game, const std::string& leagueId,
                       const std::vector<Night>& nights);

// A night's page and standings, relative to the archive's index: "2026-01-03/index.html".
std::string nightPagePath(const NightDate& date);
std::string nightStandingsPath(const NightDate& date);

}  // namespace kvscorer
