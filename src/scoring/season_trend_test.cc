/*
 * Checks how ranks from several nights line up with tonight's rows. Most tests go through
 * tableTrend with whole nights in memory; one drives TrendBuilder call by call, since only there
 * can a night be dropped midway. The last cuts a finished trend down with latestNights. Expected
 * ranks are written as one inner list for each of tonight's rows, with the oldest night first.
 */
#include "scoring/season_trend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvscorer {
namespace {

// Year and month stay fixed, so nights in these tests differ by day alone.
NightDate day(int d) {
  return {2026, 1, d};
}

TEST(SeasonTrend, EachOfTonightsRowsTakesItsRankOnEachNightByItsShownName) {
  const std::vector<SeasonNight> past = {
      {day(3), {{1, "Alpha"}, {2, "Bravo"}, {3, "Charlie"}}},
      // Bravo not listed; Alpha listed twice, the later row holds, as for a previous rank.
      {day(4), {{1, "Charlie"}, {2, "Alpha"}, {3, "Alpha"}}},
      // A rank that is no rank (a plain form edited by hand) counts as not listed.
      {day(6), {{0, "Alpha"}, {1, "Bravo"}, {-2, "Charlie"}, {3, "Delta"}}},
  };
  const SeasonNight tonight = {day(7), {{1, "Bravo"}, {2, "Alpha"}, {2, "Echo"}, {4, "Charlie"}}};
  const TableTrend trend = tableTrend(past, tonight);
  EXPECT_EQ(trend.nights, (std::vector{day(3), day(4), day(6), day(7)}));
  // Alpha reads 1 on day 3, then 3 on day 4, where its second listing overwrites the 2, then 0 on
  // day 6 for its listed rank of 0. Delta has no row tonight, so its line is passed over.
  EXPECT_EQ(trend.ranks, (std::vector<std::vector<int>>{
                             {2, 0, 1, 1},  // Bravo
                             {1, 3, 0, 2},  // Alpha
                             {0, 0, 0, 2},  // Echo, new tonight
                             {3, 1, 0, 4},  // Charlie
                         }));
}

TEST(SeasonTrend, RowsThatShareAShownNameTonightCannotBeToldOnEarlierNights) {
  const std::vector<SeasonNight> past = {{day(3), {{1, "Twin"}, {2, "Other"}}}};
  const TableTrend trend = tableTrend(past, {day(4), {{1, "Other"}, {2, "Twin"}, {3, "Twin"}}});
  // Both Twin rows read 0 on day 3 but keep their own ranks, 2 and 3, for tonight.
  EXPECT_EQ(trend.ranks, (std::vector<std::vector<int>>{{2, 1}, {0, 2}, {0, 3}}));
}

TEST(SeasonTrend, TheFirstNightOfASeasonIsTonightAlone) {
  const TableTrend trend = tableTrend({}, {day(3), {{1, "Alpha"}, {2, "Bravo"}}});
  EXPECT_EQ(trend.nights, std::vector{day(3)});
  EXPECT_EQ(trend.ranks, (std::vector<std::vector<int>>{{1}, {2}}));
  // Rows come from tonight alone, so a night without rows yields no ranks, although Alpha was
  // listed the night before.
  EXPECT_TRUE(tableTrend({{day(2), {{1, "Alpha"}}}}, {day(3), {}}).ranks.empty());
}

TEST(SeasonTrend, ANightWhosePlainFormCannotBeReadToItsEndLeavesTheTrend) {
  TrendBuilder builder({{1, "Alpha"}, {2, "Bravo"}});
  builder.beginNight(day(3));
  builder.addRow(2, "Alpha");
  builder.beginNight(day(4));
  builder.addRow(1, "Bravo");
  // Takes day 4 away together with the 1 that Bravo had just got there, so day 6 follows day 3 in
  // every list.
  builder.dropNight();
  builder.beginNight(day(6));
  builder.addRow(1, "Bravo");
  const TableTrend trend = builder.finish(day(7));
  EXPECT_EQ(trend.nights, (std::vector{day(3), day(6), day(7)}));
  EXPECT_EQ(trend.ranks, (std::vector<std::vector<int>>{{2, 0, 1}, {0, 1, 2}}));
}

TEST(SeasonTrend, TheRowsTrendIsTheLatestNightsOfTheCharts) {
  TableTrend chart;
  for (int d = 1; d <= 5; ++d) chart.nights.push_back(day(d));
  chart.ranks = {{1, 2, 3, 4, 5}, {0, 0, 0, 2, 1}};
  const struct {
    std::size_t count;
    std::vector<NightDate> nights;
    std::vector<std::vector<int>> ranks;
  } cases[] = {
      {3, {day(3), day(4), day(5)}, {{3, 4, 5}, {0, 2, 1}}},
      {5, chart.nights, chart.ranks},
      {30, chart.nights, chart.ranks},
      {0, {}, {{}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const TableTrend latest = latestNights(chart, c.count);
    EXPECT_EQ(latest.nights, c.nights);
    EXPECT_EQ(latest.ranks, c.ranks);
  }
}

}  // namespace
}  // namespace kvscorer
