// The nights of a league's archive: what its index (NIGHTS.TXT) keeps of each night, and
// the season rule over them.
//
// A night is one run's standings, named by the date of the player bulletin's footer; a date
// without a run is not a night. Of each of the two tables (the systems' and the players')
// a night keeps its leader, the first row's shown name, and whether the table's season
// starts on it: the run's previous standings listed no rows. The list is in date order with
// one night a date; these functions keep it so.
//
// The season rule: a table's season starts on a night that is marked so, and on the oldest
// night of the archive, which may have been begun (or pruned) in mid-season. Its final night
// is the one before the next start.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvscorer {

struct NightDate {
  int year = 0;
  int month = 0;
  int day = 0;
  friend auto operator<=>(const NightDate&, const NightDate&) = default;
};

// The date of "YYYY-MM-DD", exactly so (the name of a night's directory), where it is a day
// of the Gregorian calendar; nothing otherwise.
std::optional<NightDate> nightDateOf(std::string_view text);
// "YYYY-MM-DD", for a date of the years 0 to 9999.
std::string nightDateText(const NightDate& date);

// What a night keeps of one table.
struct NightOfTable {
  // The shown name of the first row (common/shown_name.h) without its trailing blanks; none
  // where the table listed nobody.
  std::optional<std::string> leader;
  bool startsSeason = false;  // the previous standings listed no rows
  friend bool operator==(const NightOfTable&, const NightOfTable&) = default;
};

struct Night {
  NightDate date;
  NightOfTable systems;
  NightOfTable players;
  friend bool operator==(const Night&, const Night&) = default;
};

// The most nights of a row's trend (its line in the Trend column), and of the season's chart.
inline constexpr std::size_t kRowTrendNights = 30;
inline constexpr std::size_t kSeasonChartNights = 60;

// Which table a function of the season works on: &Night::systems or &Night::players.
using TableOfNight = NightOfTable Night::*;

// `nights` with `tonight` put in: in place of the night of its date (a rerun), or where its
// date falls.
std::vector<Night> withNight(std::vector<Night> nights, Night tonight);

// The nights of `nights` whose directories still stand, as `stands` tells by their dates.
std::vector<Night> standingNights(std::vector<Night> nights,
                                  const std::function<bool(const NightDate&)>& stands);

// Where each night stands in a table's seasons, by the season rule.
struct SeasonMark {
  bool starts = false;
  bool ends = false;  // the final night of a season that a later night's season ended
  friend bool operator==(const SeasonMark&, const SeasonMark&) = default;
};
std::vector<SeasonMark> seasonMarks(const std::vector<Night>& nights, TableOfNight table);

// The dates of `table`'s season on the night of `tonight`: the nights from the latest start
// on or before it up to it, the latest `limit` of them, oldest first. Nights after `tonight`
// (a clock set back) are not in it.
std::vector<NightDate> seasonNights(const std::vector<Night>& nights, TableOfNight table,
                                    const NightDate& tonight, std::size_t limit);

// The text of the index, NIGHTS.TXT (read by input/nights_reader.h, written by
// output/nights_writer.h): its version line, then one line a night in date order, each
// ended by LF:
//   DATE TAB SYSTEMS TAB PLAYERS
// DATE is "YYYY-MM-DD"; a table is its season mark, "*" where its season starts on the night
// and "-" where it goes on, then ":" and the leader's shown name, unless the table listed
// nobody:
//   kvscorer nights 1
//   2026-01-03<TAB>*:Starfall Outpost BBS<TAB>*:Sir Galen
//   2026-01-04<TAB>-:Starfall Outpost BBS<TAB>-
// A shown name holds no byte below 0x20 (control bytes show as "?"), so a TAB or a line end
// never stands in a name, and a name may hold any other byte, blanks, ":" and "*" included.
// A line can be checked on its own: one that is not of this form is no night.
inline constexpr std::string_view kNightsVersionLine = "kvscorer nights 1";
inline constexpr char kNightsSeparator = '\t';
inline constexpr char kSeasonStartsMark = '*';
inline constexpr char kSeasonGoesOnMark = '-';
inline constexpr char kLeaderMark = ':';

}  // namespace kvscorer
