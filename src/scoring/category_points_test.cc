/*
 * Checks the point formula, the scoring of a whole table and the highest possible total against
 * fixed numbers. The first test runs a list of cases through categoryPoints, the second sets ranks
 * and lets scoreEntries derive points and totals from them, and the third calls totalPossibleScore
 * alone.
 */
#include "scoring/category_points.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

Weights weights(int first, int score, int networth) {
  return {static_cast<std::int16_t>(first), static_cast<std::int16_t>(score),
          static_cast<std::int16_t>(networth)};
}

TEST(CategoryPoints, PlacesScoreFromTheCountDownAndUnlistedEntriesScoreNothing) {
  struct Case {
    int count, rank, weight, points;
  };
  // Rank 0 is the one special case; the formula runs on past either end of the places. Rank 5 of 4
  // gives (4 - 5 + 1) * 5 = 0, and rank -3 gives (4 + 3 + 1) * 10 = 80.
  const Case cases[] = {
      {4, 1, 10, 40},
      {4, 2, 10, 30},
      {4, 4, 5, 5},
      {4, 5, 5, 0},
      {4, 6, 5, -5},
      {4, 0, 5, 0},
      {4, -3, 10, 80},
      {4, 1, 0, 0},
      {999, 1, 9999, 9989001},
      {999, -999, 9999, 19988001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(categoryPoints(c.count, static_cast<std::int16_t>(c.rank),
                             static_cast<std::int16_t>(c.weight)),
              c.points)
        << c.count << " entries, rank " << c.rank << ", weight " << c.weight;
  }
}

TEST(CategoryPoints, TotalsAddTheThreeCategories) {
  StandingsTable table;
  auto ranks = [&](int index, int first, int score, int networth) {
    table.records[index].firstCategoryRank = static_cast<std::int16_t>(first);
    table.records[index].scoreRank = static_cast<std::int16_t>(score);
    table.records[index].networthRank = static_cast<std::int16_t>(networth);
  };
  // With weights 10, 5 and 2, entry 0 gets 3 * 10, 1 * 5 and 4 * 2, so 43. Entry 3 is given no
  // ranks but lies within the count, and its total comes to 0.
  ranks(0, 2, 4, 1);
  ranks(1, 1, 0, 1);
  ranks(2, 0, 1, 0);
  ranks(4, 1, 1, 1);  // beyond the count: untouched
  table.count = 4;
  scoreEntries(table, weights(10, 5, 2));
  EXPECT_EQ(table.records[0].firstCategoryPoints, 30);
  EXPECT_EQ(table.records[0].scorePoints, 5);
  EXPECT_EQ(table.records[0].networthPoints, 8);
  EXPECT_EQ(table.records[0].totalPoints, 43);
  EXPECT_EQ(table.records[1].totalPoints, 48);
  EXPECT_EQ(table.records[2].totalPoints, 20);
  EXPECT_EQ(table.records[3].totalPoints, 0);
  EXPECT_EQ(table.records[4].totalPoints, 0);
}

TEST(CategoryPoints, TotalPossibleScore) {
  EXPECT_EQ(totalPossibleScore(4, weights(10, 5, 2)), 68);
  EXPECT_EQ(totalPossibleScore(0, weights(10, 5, 2)), 0);
  EXPECT_EQ(totalPossibleScore(255, weights(100, 20, 8)), 32640);
  // Far beyond 16 bits, without wrapping.
  EXPECT_EQ(totalPossibleScore(999, weights(9999, 9999, 9999)), 29967003);
  // A negative weight lowers the total: 3 * -2 + 3 * 1 + 3 * 0 = -3.
  EXPECT_EQ(totalPossibleScore(3, weights(-2, 1, 0)), -3);
}

}  // namespace
}  // namespace kvscorer
