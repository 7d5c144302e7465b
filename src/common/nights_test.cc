/*
 * Checks the date parsing, the upkeep of the list of nights and the season rule with tables of
 * cases, where SCOPED_TRACE names the row that fails. Small helpers build nights from short
 * arguments and turn results into strings or day numbers, so that a whole list is compared at
 * once. In the season tests one character stands for one night, and its place in the string gives
 * the day.
 */
#include "common/nights.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kvscorer {
namespace {

TEST(NightDate, OnlyADayOfTheCalendarWrittenExactlySoNamesANight) {
  // A row without a date is a text that must be refused: a day past the month's end, a zero month
  // or day, a missing digit, a blank at either end, other separators or none, a sign in place of a
  // digit.
  const struct {
    const char* text;
    std::optional<NightDate> date;
  } cases[] = {
      {"2026-01-03", NightDate{2026, 1, 3}},
      {"0000-12-31", NightDate{0, 12, 31}},
      {"9999-12-31", NightDate{9999, 12, 31}},
      {"2024-02-29", NightDate{2024, 2, 29}},  // leap years: every fourth,
      {"2023-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},            // but not a century,
      {"2000-02-29", NightDate{2000, 2, 29}},  // unless it is a fourth one
      {"2026-04-31", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-13-10", std::nullopt},
      {"2026-01-00", std::nullopt},
      {"2026-1-03", std::nullopt},
      {"2026-01-3", std::nullopt},
      {"2026-01-03 ", std::nullopt},
      {" 2026-01-03", std::nullopt},
      {"2026/01/03", std::nullopt},
      {"2026-01-0x", std::nullopt},
      {"+026-01-03", std::nullopt},
      {"20260103", std::nullopt},
      {"", std::nullopt},
      {"..", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(nightDateOf(c.text), c.date);
    // An accepted date must give back the very text it came from, so year 0 has to come out as
    // four digits.
    if (c.date) {
      EXPECT_EQ(nightDateText(*c.date), c.text);
    }
  }
}

// The players' table gets no leader here; the tests tell nights apart by the systems' leader.
Night night(NightDate date, const char* systems, bool systemsStart = false,
            bool playersStart = false) {
  Night made{date, {}, {}};
  made.systems.leader = systems;
  made.systems.startsSeason = systemsStart;
  made.players.startsSeason = playersStart;
  return made;
}

// Date and leader in one string let a single comparison show order, replacement and content. Each
// night needs a systems' leader, as the optional is read without a check.
std::vector<std::string> leaders(const std::vector<Night>& nights) {
  std::vector<std::string> names;
  for (const Night& n : nights) names.push_back(nightDateText(n.date) + " " + *n.systems.leader);
  return names;
}

TEST(Nights, TonightGoesInWhereItsDateFallsAndARerunReplacesItsNight) {
  // The free day between the two nights gives the row of the clock set back a place in the middle.
  const std::vector<Night> nights = {night({2026, 1, 3}, "a"), night({2026, 1, 5}, "b")};
  const struct {
    const char* what;
    Night tonight;
    std::vector<std::string> leaders;
  } cases[] = {
      {"a new night", night({2026, 1, 6}, "c"), {"2026-01-03 a", "2026-01-05 b", "2026-01-06 c"}},
      {"a rerun", night({2026, 1, 5}, "c"), {"2026-01-03 a", "2026-01-05 c"}},
      {"a rerun of the oldest", night({2026, 1, 3}, "c"), {"2026-01-03 c", "2026-01-05 b"}},
      {"a clock set back",
       night({2026, 1, 4}, "c"),
       {"2026-01-03 a", "2026-01-04 c", "2026-01-05 b"}},
      {"before them all",
       night({2025, 12, 31}, "c"),
       {"2025-12-31 c", "2026-01-03 a", "2026-01-05 b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(leaders(withNight(nights, c.tonight)), c.leaders);
  }
  // In an empty list the search ends at once, and tonight becomes the only night.
  EXPECT_EQ(leaders(withNight({}, night({2026, 1, 3}, "a"))),
            std::vector<std::string>{"2026-01-03 a"});
}

TEST(Nights, OnlyTheNightsWhoseDirectoriesStandStay) {
  const std::vector<Night> nights = {night({2026, 1, 3}, "a"), night({2026, 1, 4}, "b"),
                                     night({2026, 1, 5}, "c")};
  // The sixth has a directory but no night in the list, and must not add one.
  const std::set<NightDate> standing = {{2026, 1, 3}, {2026, 1, 5}, {2026, 1, 6}};
  EXPECT_EQ(leaders(standingNights(nights, [&](const NightDate& d) { return standing.count(d); })),
            (std::vector<std::string>{"2026-01-03 a", "2026-01-05 c"}));
  EXPECT_TRUE(standingNights(nights, [](const NightDate&) { return false; }).empty());
}

// The season marks of each table, as "S" (starts), "E" (ends), "SE" (both) or "-".
std::string marksOf(const std::vector<Night>& nights, TableOfNight table) {
  // Each mark is followed by a blank, the last one too, so the expected strings end in a blank; no
  // nights give an empty string.
  std::string marks;
  for (const SeasonMark& mark : seasonMarks(nights, table)) {
    marks += mark.starts ? (mark.ends ? "SE " : "S ") : (mark.ends ? "E " : "- ");
  }
  return marks;
}

// Nights from 2026-01-01 on, one a day, of the season starts marked "*" in `systems` and
// `players`.
std::vector<Night> season(const std::string& systems, const std::string& players) {
  // The loop runs over `systems` alone, so `players` must be at least as long. The place gives the
  // day of January, which holds for up to 31 characters.
  std::vector<Night> nights;
  for (std::size_t i = 0; i < systems.size(); ++i) {
    nights.push_back(
        night({2026, 1, static_cast<int>(i) + 1}, "x", systems[i] == '*', players[i] == '*'));
  }
  return nights;
}

TEST(Nights, ASeasonStartsOnItsMarkOrOnTheOldestNightAndEndsTheNightBeforeTheNext) {
  // In "*--*-" nights 1 and 4 start seasons, so night 3 ends the first: S - E S -. A string that
  // begins with "-" still gives S first, as the oldest night starts a season in any case.
  const struct {
    const char* what;
    std::string systems;
    std::string players;
    const char* systemsMarks;
    const char* playersMarks;
  } cases[] = {
      {"one season from the first night", "*---", "*---", "S - - - ", "S - - - "},
      {"an archive begun in mid-season", "----", "-*--", "S - - - ", "SE S - - "},
      {"a new season of one table", "*--*-", "*----", "S - E S - ", "S - - - - "},
      {"seasons of one night", "***", "-*-", "SE SE S ", "SE S - "},
      {"tonight starts one", "--*", "---", "S E S ", "S - - "},
      {"one night", "-", "*", "S ", "S "},
      {"none", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Night> nights = season(c.systems, c.players);
    EXPECT_EQ(marksOf(nights, &Night::systems), c.systemsMarks);
    EXPECT_EQ(marksOf(nights, &Night::players), c.playersMarks);
  }
}

// The day alone identifies a night here, since season() keeps to one month.
std::vector<int> days(const std::vector<NightDate>& dates) {
  std::vector<int> numbers;
  for (const NightDate& date : dates) numbers.push_back(date.day);
  return numbers;
}

TEST(Nights, TheSeasonsNightsRunFromItsStartToTonightTheLatestOfThemAtMost) {
  // With a limit of 3, "*-------" stops at night 6 because the limit is reached, while "-*---*--"
  // meets its start on that same night. In "*-*---" with tonight the 4th, nights 5 and 6 are
  // passed over before the walk back begins, which then stops at the start on night 3.
  const struct {
    const char* what;
    std::string marks;  // of the nights 2026-01-01 on
    int tonight;        // the day of tonight's night
    std::size_t limit;
    std::vector<int> days;
  } cases[] = {
      {"from the latest start", "-*---*--", 8, 30, {6, 7, 8}},
      {"the start within the limit", "-*---*--", 8, 3, {6, 7, 8}},
      {"the latest of a long season", "*-------", 8, 3, {6, 7, 8}},
      {"an archive begun in mid-season", "-----", 5, 30, {1, 2, 3, 4, 5}},
      {"tonight starts it", "*---*", 5, 30, {5}},
      {"a clock set back: the nights after tonight are not in it", "*-*---", 4, 30, {3, 4}},
      {"one night", "-", 1, 30, {1}},
      {"no room", "-", 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Night> nights = season(c.marks, c.marks);
    EXPECT_EQ(days(seasonNights(nights, &Night::systems, {2026, 1, c.tonight}, c.limit)), c.days);
  }
  // Each table has its own season.
  const std::vector<Night> nights = season("*--*--", "*-----");
  // The systems start anew on night 4 and the players only on night 1, so the same list must give
  // three dates for one table and six for the other. Reading the wrong table would fail one of the
  // two.
  EXPECT_EQ(days(seasonNights(nights, &Night::systems, {2026, 1, 6}, 30)), (std::vector{4, 5, 6}));
  EXPECT_EQ(days(seasonNights(nights, &Night::players, {2026, 1, 6}, 30)),
            (std::vector{1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace kvscorer
