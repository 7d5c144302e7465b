#include "scoring/category_points.h"

namespace kvscorer {

std::int32_t categoryPoints(int entryCount, std::int16_t rank, std::int16_t weight) {
  if (rank == 0) return 0;
  return (entryCount - rank + 1) * static_cast<std::int32_t>(weight);
}

void scoreEntries(StandingsTable& table, const Settings& settings) {
  const int count = table.count;
  for (int index = 0; index < count; ++index) {
    StandingRecord& entry = table.records[index];
    entry.firstCategoryPoints =
        categoryPoints(count, entry.firstCategoryRank, settings.firstCategoryWeight);
    entry.scorePoints = categoryPoints(count, entry.scoreRank, settings.scoreWeight);
    entry.networthPoints = categoryPoints(count, entry.networthRank, settings.networthWeight);
    entry.totalPoints = entry.firstCategoryPoints + entry.scorePoints + entry.networthPoints;
  }
}

std::int32_t totalPossibleScore(int entryCount, const Settings& settings) {
  return entryCount * static_cast<std::int32_t>(settings.firstCategoryWeight) +
         entryCount * static_cast<std::int32_t>(settings.scoreWeight) +
         entryCount * static_cast<std::int32_t>(settings.networthWeight);
}

}  // namespace kvscorer
