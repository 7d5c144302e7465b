#include "output/web_standings.h"

#include <gtest/gtest.h>

#include "text/cp437.h"

namespace kvscorer {
namespace {

TEST(WebText, DropsTrailingBlanksOnlyAndDecodesCodePage437) {
  struct Case {
    std::string shown;
    const char* web;
  };
  const Case cases[] = {
      {"Old Tam     ", "Old Tam"},
      {"  two  blanks  ", "  two  blanks"},
      {"     ", ""},
      {"", ""},
      // The no-break space is a character of the name, not a blank.
      {"NBSP\xFF", "NBSP\u00A0"},
      {"\x8E\x99\x9A?\t", "ÄÖÜ?\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(webText(c.shown), c.web) << c.web;
}

// The bulletins' own box-drawing characters, encoded when the program is compiled, come
// back as themselves.
TEST(WebText, TheBulletinsBoxDrawingCharactersComeBack) {
  constexpr auto kRule = "┌─┐│└┘"_cp437;
  EXPECT_EQ(webText(kRule.text), "┌─┐│└┘");
}

// The season of a table over its latest nights, row for row, whatever the run handed in: a
// row with fewer ranks than nights was not listed on the earliest, one with more keeps the
// latest, and a row without ranks was listed on none.
TEST(LatestSeason, TheLatestNightsOfEveryRow) {
  WebTable table;
  table.rows.resize(4);
  EXPECT_FALSE(latestSeason(table, kRowTrendNights));
  table.season = WebSeason{};
  EXPECT_FALSE(latestSeason(table, kRowTrendNights));
  const std::vector<NightDate> nights = {
      {2026, 1, 3}, {2026, 1, 4}, {2026, 1, 6}, {2026, 1, 7}, {2026, 1, 8}};
  table.season = WebSeason{nights, {{1, 2, 3, 4, 5}, {7, 8}, {9, 1, 2, 3, 4, 5, 6}}};
  struct Case {
    std::size_t count;
    std::vector<NightDate> nights;
    std::vector<std::vector<int>> ranks;
  };
  const Case cases[] = {
      {30, nights, {{1, 2, 3, 4, 5}, {0, 0, 0, 7, 8}, {2, 3, 4, 5, 6}, {0, 0, 0, 0, 0}}},
      {2, {nights[3], nights[4]}, {{4, 5}, {7, 8}, {5, 6}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const std::optional<TableTrend> season = latestSeason(table, c.count);
    ASSERT_TRUE(season);
    EXPECT_EQ(season->nights, c.nights) << c.count;
    EXPECT_EQ(season->ranks, c.ranks) << c.count;
  }
}

}  // namespace
}  // namespace kvscorer
