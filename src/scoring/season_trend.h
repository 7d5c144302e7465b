// The trend of a season: each of tonight's rows' ranks on the season's nights, for the
// Trend column, the season's chart and the JSON's "trendNights" and "trend".
//
// It stands beside the ranking, between the readers and the writers: it takes the rows that
// the reader of previous standings reads from each archived night's plain form, and
// tonight's rows, and gives plain numbers to the writers.
//
// An entry is matched from night to night by its shown name (common/shown_name.h), as its
// previous rank is: on a night whose plain form lists the name twice, the later row holds,
// and where tonight's rows share a shown name, none of them can be told on an earlier
// night. So the rank on the night before tonight is the row's previous rank.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/nights.h"

namespace kvscorer {

// A row of a ranking bulletin: its rank and the entry's shown name.
struct ListedRank {
  int rank = 0;
  std::string name;
};

// A night of the season and the rows of its plain form, in their order.
struct SeasonNight {
  NightDate date;
  std::vector<ListedRank> rows;
};

struct TableTrend {
  std::vector<NightDate> nights;  // oldest first, tonight last
  // For each of tonight's rows, in their order, its rank on each of the nights, oldest first:
  // 0 where the entry was not listed, or cannot be told.
  std::vector<std::vector<int>> ranks;
};

// The trend of tonight's rows over `past` (the season's earlier nights whose plain forms
// could be read, oldest first: seasonNights less tonight and the nights that could not be
// read) and `tonight` (tonight's date and rows). A rank below 1 counts as not listed.
TableTrend tableTrend(const std::vector<SeasonNight>& past, const SeasonNight& tonight);

// The same, night by night as the plain forms are read, so that no more than the trend and
// one line are held: beginNight, then addRow for each row of its plain form in their order;
// dropNight where the form cannot be read to its end, which takes the night off the trend.
class TrendBuilder {
 public:
  explicit TrendBuilder(const std::vector<ListedRank>& tonight);

  void beginNight(const NightDate& date);  // the season's earlier nights, oldest first
  void addRow(int rank, std::string_view name);
  void dropNight();
  // The trend, with tonight's night, of `date`, last.
  TableTrend finish(const NightDate& date);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };

  std::vector<int> tonightRanks_;
  // Tonight's row of each shown name; -1 for a name that several rows share.
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> rowOfName_;
  TableTrend trend_;
};

// The trend over its latest `count` nights: the rows' trend from the chart's.
TableTrend latestNights(const TableTrend& trend, std::size_t count);

}  // namespace kvscorer
