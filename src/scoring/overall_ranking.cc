#include "scoring/overall_ranking.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "scoring/category_points.h"

namespace kvscorer {

Ranking rankEntries(const StandingsTable& table, const Weights& weights) {
  Ranking ranking;
  ranking.possible = totalPossibleScore(table.count, weights);
  // Each listed entry as one number: its total, larger first, then its place in the table,
  // so that equal totals keep table order (src/run/testdata holds bulletins that list them
  // so). The numbers differ from each other, and one plain sort puts them in that order.
  std::vector<std::uint64_t> order;
  order.reserve(static_cast<std::size_t>(table.count));
  for (int index = 0; index < table.count; ++index) {
    std::int32_t total = table.records[index].totalPoints;
    if (total >= 1 && total <= ranking.possible) {
      const auto below = static_cast<std::uint64_t>(INT32_MAX - total);
      order.push_back(below << 32 | static_cast<std::uint32_t>(index));
    }
  }
  std::sort(order.begin(), order.end());
  ranking.rows.reserve(order.size());
  int rank = 0;
  for (std::size_t row = 0; row < order.size(); ++row) {
    const StandingRecord& entry = table.records[order[row] & 0xFFFFFFFFu];
    if (row == 0 || entry.totalPoints != ranking.rows.back().entry.totalPoints) ++rank;
    ranking.rows.push_back({entry, rank});
  }
  return ranking;
}

}  // namespace kvscorer
