/*
 * Turns the category ranks held in a standings table into points and their sum, in place; the
 * table's ranks and count must be set before scoreEntries runs.
 */
#include "scoring/category_points.h"

namespace kvscorer {

std::int32_t categoryPoints(int entryCount, std::int16_t rank, std::int16_t weight) {
  if (rank == 0) return 0;
  // Ranks past the count are not clamped: 4 entries, rank 6 and weight 5 give (4 - 6 + 1) * 5 =
  // -5.
  return (entryCount - rank + 1) * static_cast<std::int32_t>(weight);
}

void scoreEntries(StandingsTable& table, const Weights& weights) {
  const int count = table.count;
  for (int index = 0; index < count; ++index) {
    StandingRecord& entry = table.records[index];
    entry.firstCategoryPoints =
        categoryPoints(count, entry.firstCategoryRank, weights.firstCategory);
    entry.scorePoints = categoryPoints(count, entry.scoreRank, weights.score);
    entry.networthPoints = categoryPoints(count, entry.networthRank, weights.networth);
    entry.totalPoints = entry.firstCategoryPoints + entry.scorePoints + entry.networthPoints;
  }
}

// Place 1 earns the full count times the weight, since entryCount - 1 + 1 is entryCount.
std::int32_t totalPossibleScore(int entryCount, const Weights& weights) {
  return entryCount * static_cast<std::int32_t>(weights.firstCategory) +
         entryCount * static_cast<std::int32_t>(weights.score) +
         entryCount * static_cast<std::int32_t>(weights.networth);
}

}  // namespace kvscorer
