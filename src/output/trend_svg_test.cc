/*
 * Compares the markup of trendSvg character by character, title and path together, so even a
 * changed separator between two numbers fails a case.
 */
#include "output/trend_svg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvscorer {
namespace {

TEST(TrendSvg, ALineOnTheRowsOwnScaleWithTonightAtTheRightEnd) {
  // One night more than is drawn: 31 must leave the title and the scale too, so that 30 is the
  // worst rank, at y 14. The 29 steps of rank share 12 units of height, so some round to no move:
  // 29 stays at 14, 28 goes to 13.
  std::vector<int> season;  // 31 nights, climbing from 31 to 1
  for (int rank = 31; rank >= 1; --rank) season.push_back(rank);
  // In the first case four nights take the last four places, from x = 1 + 2 * 26 = 53. Rank 3 is
  // the worst, at y 14, and rank 2 lies halfway, at 8: "2-6". After the gap the step is 4 wide, up
  // to y 2.
  const struct {
    const char* what;
    std::vector<int> ranks;
    const char* svg;
  } cases[] = {
      {"a climb, a gap and a night between a gap and tonight",
       {3, 2, 0, 1},
       "<svg class=\"trend\" viewBox=\"0 0 60 16\" role=\"img\"><title>Ranks, oldest first: 3, 2, "
       "not listed, 1</title><path d=\"m53 14 2-6m4-6h0\"/></svg>"},
      {"equal ranks: a flat line through the middle",
       {5, 5, 5},
       "<svg class=\"trend\" viewBox=\"0 0 60 16\" role=\"img\"><title>Ranks, oldest first: 5, 5, "
       "5</title><path d=\"m55 8 2 0 2 0\"/></svg>"},
      {"a fall, then a rank between two gaps",
       {1, 4, 0, 7, 0, 7},
       "<svg class=\"trend\" viewBox=\"0 0 60 16\" role=\"img\"><title>Ranks, oldest first: 1, 4, "
       "not listed, 7, not listed, 7</title><path d=\"m49 2 2 6m4 6h0m4 0h0\"/></svg>"},
      {"new on the season's only night",
       {12},
       "<svg class=\"trend\" viewBox=\"0 0 60 16\" role=\"img\"><title>Ranks, oldest first: "
       "12</title><path d=\"m59 8h0\"/></svg>"},
      {"new tonight",
       {0, 0, 999},
       "<svg class=\"trend\" viewBox=\"0 0 60 16\" role=\"img\"><title>Ranks, oldest first: not "
       "listed, not listed, 999</title><path d=\"m59 8h0\"/></svg>"},
      {"of more than 30 nights, the latest 30", season,
       "<svg class=\"trend\" viewBox=\"0 0 60 16\" role=\"img\"><title>Ranks, oldest first: 30, "
       "29, "
       "28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, "
       "5, 4, 3, 2, 1</title><path d=\"m1 14 2 0 2-1 2 0 2-1 2 0 2 0 2-1 2 0 2-1 2 0 2-1 2 0 "
       "2 0 2-1 2 0 2-1 2 0 2 0 2-1 2 0 2-1 2 0 2-1 2 0 2 0 2-1 2 0 2-1 2 0\"/></svg>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(trendSvg(c.ranks), c.svg);
  }
}

}  // namespace
}  // namespace kvscorer
