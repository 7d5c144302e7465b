/*
 * Cuts the text into lines, checks the first against the version line and turns each later one
 * into a night or into a dropped line number. readNight splits a line at its two separators and
 * has readTable check both table fields; one bad field costs the whole line. The nights gather in
 * a map by date, which puts them in order and shows when a date comes twice.
 */
#include "input/nights_reader.h"

#include <algorithm>
#include <map>

#include "common/shown_name.h"
#include "text/shown_text.h"

namespace kvscorer {
namespace {

// A table's field: its season mark, then the leader's name after ":", if any.
bool readTable(std::string_view field, NightOfTable& table) {
  if (field.empty() || (field[0] != kSeasonStartsMark && field[0] != kSeasonGoesOnMark)) {
    return false;
  }
  table.startsSeason = field[0] == kSeasonStartsMark;
  // A mark alone leaves the leader unset, whereas "*:" goes on and gives a leader with an empty
  // name.
  if (field.size() == 1) return true;
  if (field[1] != kLeaderMark) return false;
  std::string_view name = field.substr(2);
  // A shown name never holds a NUL (it ends a name) or a byte that the byte rule shows as "?".
  if (name.size() > static_cast<std::size_t>(kShownNameLength) ||
      std::any_of(name.begin(), name.end(), [](char c) {
        return c == '\0' || isControlByte(static_cast<unsigned char>(c));
      })) {
    return false;
  }
  // For an empty or all-blank name the search gives npos, and npos + 1 wraps to 0, which leaves an
  // empty name.
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  table.leader = std::string(name);
  return true;
}

std::optional<Night> readNight(std::string_view line) {
  const std::size_t first = line.find(kNightsSeparator);
  const std::size_t second =
      first == std::string_view::npos ? first : line.find(kNightsSeparator, first + 1);
  // Exactly two separators are wanted; without a first one, `second` is npos as well.
  if (second == std::string_view::npos ||
      line.find(kNightsSeparator, second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<NightDate> date = nightDateOf(line.substr(0, first));
  Night night;
  if (!date || !readTable(line.substr(first + 1, second - first - 1), night.systems) ||
      !readTable(line.substr(second + 1), night.players)) {
    return std::nullopt;
  }
  night.date = *date;
  return night;
}

}  // namespace

NightsRead readNights(std::string_view text) {
  NightsRead read;
  if (text.empty()) return read;
  std::map<NightDate, std::pair<Night, int>> byDate;  // each date's night and its line
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The rest is empty after a final line end, so that line end adds no blank line to the count.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (++number == 1) {
      read.form =
          line == kNightsVersionLine ? NightsRead::Form::kCurrent : NightsRead::Form::kUnknown;
      if (read.form == NightsRead::Form::kUnknown) return read;
      continue;
    }
    std::optional<Night> night = readNight(line);
    if (!night) {
      read.droppedLines.push_back(number);
      continue;
    }
    // The night is copied in, so that it is still whole for the replacement below when the date is
    // taken.
    auto [at, added] = byDate.try_emplace(night->date, *night, number);
    if (!added) {
      read.droppedLines.push_back(at->second.second);
      at->second = {std::move(*night), number};
    }
  }
  // A replaced line is reported only when its successor is read, perhaps after higher numbers, so
  // the list needs sorting.
  std::sort(read.droppedLines.begin(), read.droppedLines.end());
  read.nights.reserve(byDate.size());
  for (auto& [date, night] : byDate) read.nights.push_back(std::move(night.first));
  return read;
}

}  // namespace kvscorer
