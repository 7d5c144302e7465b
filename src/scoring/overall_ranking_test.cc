#include "scoring/overall_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kvscorer {
namespace {

// A table whose entries are named by their index, with the given totals.
std::unique_ptr<StandingsTable> tableOf(const std::vector<std::int32_t>& totals) {
  auto table = std::make_unique<StandingsTable>();
  for (std::size_t index = 0; index < totals.size(); ++index) {
    table->records[index].name.assign(std::to_string(index));
    table->records[index].totalPoints = totals[index];
  }
  table->count = static_cast<int>(totals.size());
  return table;
}

std::vector<std::string> namesOf(const Ranking& ranking) {
  std::vector<std::string> names;
  for (const Ranking::Row& row : ranking.rows) names.emplace_back(row.entry.name.view());
  return names;
}

std::vector<int> ranksOf(const Ranking& ranking) {
  std::vector<int> ranks;
  for (const Ranking::Row& row : ranking.rows) ranks.push_back(row.rank);
  return ranks;
}

// Eight entries (possible score 8 × the weights' sum): by total, ties in table order, dense
// ranks, and only the totals from 1 to the possible score.
TEST(OverallRanking, OrdersTheListedTotalsWithDenseRanks) {
  const auto table = tableOf({5, 9, 0, 9, 31, -1, 30, 1});
  const Ranking ranking = rankEntries(*table, {2, 1, 1});
  EXPECT_EQ(ranking.possible, 32);
  EXPECT_EQ(namesOf(ranking), (std::vector<std::string>{"4", "6", "1", "3", "0", "7"}));
  EXPECT_EQ(ranksOf(ranking), (std::vector<int>{1, 2, 3, 3, 4, 5}));
  EXPECT_EQ(namesOf(rankEntries(*table, {1, 1, 1})),
            (std::vector<std::string>{"1", "3", "0", "7"}));
  EXPECT_EQ(rankEntries(*table, {0, 0, 0}).rows.size(), 0u);
  EXPECT_EQ(rankEntries(*table, {-1, 0, 0}).possible, -8);
  EXPECT_EQ(rankEntries(*table, {-1, 0, 0}).rows.size(), 0u);
}

// Tables of 17 entries and more, with many ties (below 17 entries a sort goes by insertion,
// which cannot show an unstable one), and totals of every size.
TEST(OverallRanking, PropertiesOfTheOrderHoldForLargeTablesWithTies) {
  std::mt19937 random(11);
  for (int count : {17, 40, 255, kTableCapacity}) {
    for (std::int16_t weight : {std::int16_t{1}, std::int16_t{9999}}) {
      SCOPED_TRACE(std::to_string(count) + " entries, weights of " + std::to_string(weight));
      const std::int32_t possible = count * 3 * weight;
      std::vector<std::int32_t> totals;
      for (int index = 0; index < count; ++index) {
        const std::uint32_t draw = random();
        totals.push_back(draw % 3 == 0   ? static_cast<std::int32_t>(draw % 7) - 1
                         : draw % 3 == 1 ? static_cast<std::int32_t>(draw % (possible + 10))
                                         : static_cast<std::int32_t>(draw % 5) * weight);
      }
      const auto table = tableOf(totals);
      const Ranking ranking = rankEntries(*table, {weight, weight, weight});
      ASSERT_EQ(ranking.possible, possible);

      // Exactly the totals from 1 to the possible score are listed, each entry once.
      std::vector<std::string> listed = namesOf(ranking);
      std::vector<std::string> expected;
      for (int index = 0; index < count; ++index) {
        if (totals[index] >= 1 && totals[index] <= possible) {
          expected.push_back(std::to_string(index));
        }
      }
      std::sort(listed.begin(), listed.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(listed, expected);

      for (std::size_t row = 0; row < ranking.rows.size(); ++row) {
        const Ranking::Row& here = ranking.rows[row];
        if (row == 0) {
          EXPECT_EQ(here.rank, 1);
          continue;
        }
        const Ranking::Row& above = ranking.rows[row - 1];
        // Totals never rise; ties keep table order; ranks are dense.
        EXPECT_LE(here.entry.totalPoints, above.entry.totalPoints) << row;
        if (here.entry.totalPoints == above.entry.totalPoints) {
          EXPECT_GT(std::stoi(std::string(here.entry.name.view())),
                    std::stoi(std::string(above.entry.name.view())))
              << row;
          EXPECT_EQ(here.rank, above.rank) << row;
        } else {
          EXPECT_EQ(here.rank, above.rank + 1) << row;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kvscorer
