// A small season of a league's archive, for the tests of the index of nights, the trend and
// the season's chart.
#pragma once

#include <vector>

#include "common/nights.h"
#include "output/season_chart.h"

namespace kvscorer::testing {

// A game A league's id, "<&\"é" in code page 437, as the web standings' fixture has it.
inline constexpr const char* kSeasonLeagueId = "<&\"\x82";
inline constexpr const char* kSeasonGame = "Hollow Kingdoms War";

// Six nights from 2026-01-03 to 2026-01-09 (no run on 01-05), in date order. Both seasons
// start on the first; the players list nobody on 01-06, so that their season starts again
// on 01-07; the systems' season starts again on 01-09. Hostile leaders: markup, "&", '"',
// code page 437 (accents, box-drawing, blocks), leading and inner blanks, ":" and "*", and
// 25 characters without a blank.
std::vector<Night> seasonNightsFixture();

// Tonight's first five of a table and their ranks over seven nights: a climb, a fall, a gap,
// a night listed between two gaps, an entry new tonight, and two entries tied tonight.
std::vector<NightDate> chartNightsFixture();
std::vector<ChartLine> chartLinesFixture();

}  // namespace kvscorer::testing
