/*
 * Turns the names of nights into dates and back, and works out the seasons from a list of nights.
 * The functions keep no state between calls: a list goes in and a new one comes out. They rely on
 * its date order with one night a date, since withNight searches by halves and the season
 * functions take the neighbour in the list for the night before.
 */
#include "common/nights.h"

#include <algorithm>

#include "text/text_format.h"

namespace kvscorer {
namespace {

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` must be 1 to 12, as it indexes the table; nightDateOf checks it first.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The number of `count` digits at `text`, or -1 where one is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<NightDate> nightDateOf(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // The length check above keeps these reads inside the text. A -1 for a bad digit fails the range
  // checks below.
  const NightDate date{digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2)};
  if (date.year < 0 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > daysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return date;
}

std::string nightDateText(const NightDate& date) {
  return formatText("%04d-%02d-%02d", date.year, date.month, date.day);
}

std::vector<Night> withNight(std::vector<Night> nights, Night tonight) {
  const auto at =
      std::lower_bound(nights.begin(), nights.end(), tonight.date,
                       [](const Night& night, const NightDate& date) { return night.date < date; });
  // The night found is the first not before tonight's: the one to replace, or the one to insert
  // ahead of.
  if (at != nights.end() && at->date == tonight.date) {
    *at = std::move(tonight);
  } else {
    nights.insert(at, std::move(tonight));
  }
  return nights;
}

std::vector<Night> standingNights(std::vector<Night> nights,
                                  const std::function<bool(const NightDate&)>& stands) {
  std::erase_if(nights, [&](const Night& night) { return !stands(night.date); });
  return nights;
}

std::vector<SeasonMark> seasonMarks(const std::vector<Night>& nights, TableOfNight table) {
  std::vector<SeasonMark> marks(nights.size());
  for (std::size_t i = 0; i < nights.size(); ++i) {
    marks[i].starts = i == 0 || (nights[i].*table).startsSeason;
    // Only a later start ends a season, so the last night of the list never ends one.
    if (i > 0 && marks[i].starts) marks[i - 1].ends = true;
  }
  return marks;
}

std::vector<NightDate> seasonNights(const std::vector<Night>& nights, TableOfNight table,
                                    const NightDate& tonight, std::size_t limit) {
  std::size_t end = 0;  // one past tonight's night
  while (end < nights.size() && nights[end].date <= tonight) ++end;
  std::size_t start = end;
  // With starts on nights 2 and 6 of 8, tonight the 8th and a limit of 30, `start` goes from 8
  // down to 5, the index of night 6. Without a marked start it stops at the oldest night.
  while (start > 0 && end - start < limit) {
    --start;
    if ((nights[start].*table).startsSeason) break;
  }
  std::vector<NightDate> dates;
  dates.reserve(end - start);
  for (std::size_t i = start; i < end; ++i) dates.push_back(nights[i].date);
  return dates;
}

}  // namespace kvscorer
