// Category points: every entry gets points for its place in each of the three categories,
// (entry count − rank + 1) × the category's weight, and an entry that a category bulletin
// does not list (rank 0) gets none for it. The total points are the sum of the three.
// Points and totals are 32-bit, so no weight and count that the settings and the table
// allow can make them wrap.
#pragma once

#include <cstdint>

#include "common/settings.h"
#include "common/standings_table.h"

namespace kvscorer {

// The points of one category for a rank among `entryCount` entries.
std::int32_t categoryPoints(int entryCount, std::int16_t rank, std::int16_t weight);

// Scores the entries of the table with `weights`.
void scoreEntries(StandingsTable& table, const Weights& weights);

// The total of an entry that holds place 1 in all three categories.
std::int32_t totalPossibleScore(int entryCount, const Weights& weights);

}  // namespace kvscorer
