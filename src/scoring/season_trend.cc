/*
 * Builds a grid of ranks with a row for each of tonight's entries and a column for each night. The
 * constructor fixes the rows and sets tonight's ranks aside; beginNight opens a column, addRow
 * fills cells in the newest one, dropNight removes it, and finish appends tonight's column.
 */
#include "scoring/season_trend.h"

namespace kvscorer {

TrendBuilder::TrendBuilder(const std::vector<ListedRank>& tonight) {
  tonightRanks_.reserve(tonight.size());
  for (std::size_t r = 0; r < tonight.size(); ++r) {
    tonightRanks_.push_back(tonight[r].rank > 0 ? tonight[r].rank : 0);
    // try_emplace leaves a name already present alone, so a repeat sets its index to -1, and
    // further repeats keep it there.
    const auto [at, added] = rowOfName_.try_emplace(tonight[r].name, static_cast<int>(r));
    if (!added) at->second = -1;
  }
  trend_.ranks.resize(tonight.size());
}

void TrendBuilder::beginNight(const NightDate& date) {
  trend_.nights.push_back(date);
  for (std::vector<int>& ranks : trend_.ranks) ranks.push_back(0);
}

void TrendBuilder::addRow(int rank, std::string_view name) {
  const auto found = rowOfName_.find(name);
  if (found == rowOfName_.end() || found->second < 0) return;
  // Overwrites the newest cell, so beginNight must have run, and the later of two rows with one
  // name wins.
  trend_.ranks[static_cast<std::size_t>(found->second)].back() = rank > 0 ? rank : 0;
}

void TrendBuilder::dropNight() {
  trend_.nights.pop_back();
  for (std::vector<int>& ranks : trend_.ranks) ranks.pop_back();
}

TableTrend TrendBuilder::finish(const NightDate& date) {
  trend_.nights.push_back(date);
  for (std::size_t r = 0; r < trend_.ranks.size(); ++r) trend_.ranks[r].push_back(tonightRanks_[r]);
  // Moves the trend out: the builder is spent after this call.
  return std::move(trend_);
}

TableTrend tableTrend(const std::vector<SeasonNight>& past, const SeasonNight& tonight) {
  TrendBuilder builder(tonight.rows);
  for (const SeasonNight& night : past) {
    builder.beginNight(night.date);
    for (const ListedRank& row : night.rows) builder.addRow(row.rank, row.name);
  }
  return builder.finish(tonight.date);
}

TableTrend latestNights(const TableTrend& trend, std::size_t count) {
  // The test keeps the unsigned subtraction from wrapping: 5 nights and a count of 3 skip 2, a
  // count of 30 skips none.
  const std::size_t from = trend.nights.size() > count ? trend.nights.size() - count : 0;
  const auto skip = static_cast<std::ptrdiff_t>(from);
  TableTrend latest;
  latest.nights.assign(trend.nights.begin() + skip, trend.nights.end());
  latest.ranks.reserve(trend.ranks.size());
  for (const std::vector<int>& ranks : trend.ranks) {
    latest.ranks.emplace_back(ranks.begin() + skip, ranks.end());
  }
  return latest;
}

}  // namespace kvscorer
