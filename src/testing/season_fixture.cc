/*
 * Supplies fixed nights, leaders and chart values for tests. The names mix markup characters,
 * quotes, bytes above 127, runs of blanks and a full 25 characters, so that code showing them
 * meets each case. The values of a chart line belong to the chart nights by position.
 */
#include "testing/season_fixture.h"

namespace kvscorer::testing {

std::vector<Night> seasonNightsFixture() {
  // A null leader leaves the field at its default, for a night on which that table has none.
  const auto table = [](const char* leader, bool starts) {
    NightOfTable night;
    if (leader) night.leader = leader;
    night.startsSeason = starts;
    return night;
  };
  // clang-format off
  return {
      {{2026, 1, 3}, table("Starfall Outpost BBS", true), table("Sir Galen", true)},
      {{2026, 1, 4}, table("<script>alert(1)</script>", false), table("Mira \"Vo\" V\x94stok", false)},
      {{2026, 1, 6}, table("Caf\x82 \xDA\xC4\xC4\xBF Tom & \"Jerry\"", false), table(nullptr, false)},
      {{2026, 1, 7}, table("  Two: *inner*  blanks", false), table("Old Tam", true)},
      {{2026, 1, 8}, table("\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
                           "\xDB\xDB\xDB\xDB\xDB\xDB\xDB", false),
                     table("WWWWWWWWWWWWWWWWWWWWWWWWW", false)},
      {{2026, 1, 9}, table("Starfall Outpost BBS", true), table("Sir Galen", false)},
  };
  // clang-format on
}

// The 5th is missing, so neighbouring entries are not always one day apart.
std::vector<NightDate> chartNightsFixture() {
  return {{2026, 1, 3}, {2026, 1, 4}, {2026, 1, 6}, {2026, 1, 7},
          {2026, 1, 8}, {2026, 1, 9}, {2026, 1, 10}};
}

// Each line needs seven values, one for each night of chartNightsFixture.
std::vector<ChartLine> chartLinesFixture() {
  return {
      {"Starfall Outpost BBS     ", {9, 7, 4, 3, 2, 2, 1}},
      {"<script>alert(1)</script>", {1, 1, 2, 0, 1, 1, 2}},
      {"Caf\x82 \xDA\xC4\xC4\xBF Tom & \"Jerry\"", {0, 0, 12, 0, 0, 6, 3}},
      {"Night Owl", {0, 0, 0, 0, 0, 0, 3}},
      {"Old Tam", {2, 3, 3, 5, 4, 4, 5}},
  };
}

}  // namespace kvscorer::testing
