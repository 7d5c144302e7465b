/*
 * Renders whole charts with seasonChart() and compares the markup with golden files, for the
 * fixtures' season and for a season of one night.
 */
#include "output/season_chart.h"

#include <gtest/gtest.h>

#include "testing/season_fixture.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

TEST(SeasonChart, TheFirstFiveOverTheSeasonAsAWhole) {
  testing::expectGolden(seasonChart("systems", "Overall Rankings", testing::chartNightsFixture(),
                                    testing::chartLinesFixture()),
                        "output/testdata/season/chart.html");
}

TEST(SeasonChart, TheFirstNightOfASeasonAsAWhole) {
  std::vector<ChartLine> lines = testing::chartLinesFixture();
  lines.push_back({"Sixth", {}});  // beyond the first five
  // The five lines drawn get ranks 1 to 5, so the axis ends at 5 in steps of 1; counting rank 6
  // would give steps of 2 up to 6.
  for (ChartLine& line : lines) line.ranks = {static_cast<int>(&line - lines.data()) + 1};
  testing::expectGolden(seasonChart("players", "Player Rankings", {{2026, 1, 3}}, lines),
                        "output/testdata/season/chart-first-night.html");
}

}  // namespace
}  // namespace kvscorer
