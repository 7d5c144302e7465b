#include "scoring/overall_ranking.h"

#include <cstdint>
#include <vector>

#include "scoring/category_points.h"

namespace kvscorer {
namespace {

// Puts the numbers of rankEntries in ascending order: a radix sort of their upper half (the
// total's part), a byte at a time from the lowest, each pass stable, so that numbers of equal
// totals keep the order of their lower half, in which they came. A byte that every number
// shares takes no pass: a full-scale pass of 3/2/1 takes two.
// Hand-made: 0.06 to 0.1 ms less per full-scale run than std::sort (HACKING.md, "Benchmarks").
void sortInOrder(std::vector<std::uint64_t>& order) {
  std::uint64_t inEvery = ~std::uint64_t{0};
  std::uint64_t inAny = 0;
  for (std::uint64_t number : order) {
    inEvery &= number;
    inAny |= number;
  }
  std::vector<std::uint64_t> sorted(order.size());
  for (int shift = 32; shift < 64; shift += 8) {
    if (((inEvery ^ inAny) >> shift & 0xFF) == 0) continue;
    std::size_t starts[257] = {};
    for (std::uint64_t number : order) ++starts[(number >> shift & 0xFF) + 1];
    for (std::size_t digit = 1; digit < 257; ++digit) starts[digit] += starts[digit - 1];
    for (std::uint64_t number : order) sorted[starts[number >> shift & 0xFF]++] = number;
    order.swap(sorted);
  }
}

}  // namespace

Ranking rankEntries(const StandingsTable& table, const Weights& weights) {
  Ranking ranking;
  ranking.possible = totalPossibleScore(table.count, weights);
  // Each listed entry as one number: its total, larger first, then its place in the table,
  // so that equal totals keep table order (src/run/testdata holds bulletins that list them
  // so). The numbers come in table order, and sortInOrder keeps it for equal totals.
  std::vector<std::uint64_t> order;
  order.reserve(static_cast<std::size_t>(table.count));
  for (int index = 0; index < table.count; ++index) {
    std::int32_t total = table.records[index].totalPoints;
    if (total >= 1 && total <= ranking.possible) {
      const auto below = static_cast<std::uint64_t>(INT32_MAX - total);
      order.push_back(below << 32 | static_cast<std::uint32_t>(index));
    }
  }
  sortInOrder(order);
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
