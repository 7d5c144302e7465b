#include "scoring/overall_ranking.h"

#include <algorithm>
#include <vector>

#include "scoring/category_points.h"

namespace kvscorer {

Ranking rankEntries(const StandingsTable& table, const Weights& weights) {
  Ranking ranking;
  ranking.possible = totalPossibleScore(table.count, weights);
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(table.count));
  for (int index = 0; index < table.count; ++index) {
    std::int32_t total = table.records[index].totalPoints;
    if (total >= 1 && total <= ranking.possible) order.push_back(index);
  }
  // Equal totals keep table order; src/run/testdata holds bulletins that list them so.
  std::stable_sort(order.begin(), order.end(), [&table](int left, int right) {
    return table.records[left].totalPoints > table.records[right].totalPoints;
  });
  ranking.rows.reserve(order.size());
  int rank = 0;
  for (std::size_t row = 0; row < order.size(); ++row) {
    const StandingRecord& entry = table.records[order[row]];
    if (row == 0 || entry.totalPoints != ranking.rows.back().entry.totalPoints) ++rank;
    ranking.rows.push_back({entry, rank});
  }
  return ranking;
}

}  // namespace kvscorer
