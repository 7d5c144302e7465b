#include "scoring/category_points.h"

#include "run/run_context.h"

namespace kvscorer {

std::int32_t categoryPoints(int entryCount, std::int16_t rank, std::int16_t weight) {
  if (rank == 0) return 0;
  return (entryCount - rank + 1) * static_cast<std::int32_t>(weight);
}

void scoreEntries(StandingsTable& table, int entryCount, const Settings& settings) {
  for (int index = 0; index < entryCount; ++index) {
    StandingRecord& entry = table.records[index];
    entry.firstCategoryPoints =
        categoryPoints(entryCount, entry.firstCategoryRank, settings.firstCategoryWeight);
    entry.scorePoints = categoryPoints(entryCount, entry.scoreRank, settings.scoreWeight);
    entry.networthPoints = categoryPoints(entryCount, entry.networthRank, settings.networthWeight);
    entry.totalPoints = entry.firstCategoryPoints + entry.scorePoints + entry.networthPoints;
  }
}

void determineSystemPoints(RunContext& context) {
  context.console.out("     * Determining over points per system\n\r");
  scoreEntries(context.table, context.table.systemCount, context.settings);
}

void determinePlayerPoints(RunContext& context) {
  context.console.out("     * Determining over points per player\n\r");
  scoreEntries(context.table, context.table.playerCount, context.settings);
}

std::int32_t totalPossibleScore(int entryCount, const Settings& settings) {
  return entryCount * static_cast<std::int32_t>(settings.firstCategoryWeight) +
         entryCount * static_cast<std::int32_t>(settings.scoreWeight) +
         entryCount * static_cast<std::int32_t>(settings.networthWeight);
}

}  // namespace kvscorer
