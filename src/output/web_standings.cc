/*
 * Turns the ranked rows of the two passes into plain values for the web, and derives from them the
 * text, movement, new entries and latest nights. webStandingsOf builds both tables through
 * tableOf, which leaves `season` unset, so latestSeason gives none until a season is filled in.
 * Names keep their code page 437 bytes in the rows and need webText when they are written out.
 */
#include "output/web_standings.h"

#include <algorithm>

#include "common/shown_name.h"
#include "text/cp437_unicode.h"

namespace kvscorer {

std::string webText(std::string_view shown) {
  // Only the space counts as a blank: a trailing tab or no-break space (0xFF) stays. Blanks alone
  // give npos and so an empty text.
  const std::size_t last = shown.find_last_not_of(' ');
  return utf8FromCp437(last == std::string_view::npos ? std::string_view()
                                                      : shown.substr(0, last + 1));
}

std::optional<int> movementOf(const WebRow& row) {
  // Rank 0 stands for no rank and must not enter the subtraction. From 5 to 2 gives 3, from 2 to 5
  // gives -3.
  if (row.previous == 0) return std::nullopt;
  return row.previous - row.rank;
}

bool isNewEntry(const WebRow& row, const WebTable& table) {
  // Without the first test, rows not listed before would all count as new on a season's first
  // night.
  return table.previousListed > 0 && row.previousStanding == PreviousStanding::kNotListed;
}

std::optional<TableTrend> latestSeason(const WebTable& table, std::size_t count) {
  if (!table.season || table.season->nights.empty()) return std::nullopt;
  const WebSeason& season = *table.season;
  const std::size_t nights = season.nights.size();
  TableTrend whole{season.nights, {}};
  whole.ranks.reserve(table.rows.size());
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    std::vector<int> ranks(nights, 0);
    if (r < season.ranks.size()) {
      const std::vector<int>& given = season.ranks[r];
      // Ranks are aligned at the latest night: over 5 nights, {7, 8} becomes {0, 0, 0, 7, 8}, and
      // a row of 7 ranks loses its earliest 2.
      const std::size_t kept = std::min(nights, given.size());
      std::copy(given.end() - static_cast<std::ptrdiff_t>(kept), given.end(),
                ranks.end() - static_cast<std::ptrdiff_t>(kept));
    }
    // A row without ranks still adds its zeros, so that index r means the same row here and in
    // `table.rows`.
    whole.ranks.push_back(std::move(ranks));
  }
  return latestNights(whole, count);
}

namespace {

WebTable tableOf(const PassStandings& pass, bool players) {
  WebTable table;
  table.possible = pass.ranking.possible;
  table.previousListed = pass.previousListed;
  table.previousGenerated = pass.previousGenerated;
  table.rows.reserve(pass.ranking.rows.size());
  for (const Ranking::Row& row : pass.ranking.rows) {
    const StandingRecord& entry = row.entry;
    WebRow web;
    web.rank = row.rank;
    web.total = entry.totalPoints;
    web.previous = entry.previousRank;
    web.name = std::string(ShownName(entry.name.view()).view());
    if (players) web.bbs = std::string(ShownName(entry.bbsName.view()).view());
    web.first = {entry.firstCategoryRank, entry.firstCategoryPoints};
    web.score = {entry.scoreRank, entry.scorePoints};
    web.networth = {entry.networthRank, entry.networthPoints};
    web.previousStanding = entry.previousStanding;
    table.rows.push_back(std::move(web));
  }
  return table;
}

}  // namespace

WebStandings webStandingsOf(const Game& game, const std::string& leagueId, const Weights& weights,
                            const DateTime& generated, const PassStandings& systems,
                            const PassStandings& players) {
  WebStandings standings;
  standings.leagueId = std::string(ShownName(leagueId).view());
  standings.game = game.name;
  standings.firstCategory = game.firstCategory;
  standings.weights = weights;
  standings.generated = generated;
  standings.systems = tableOf(systems, false);
  standings.players = tableOf(players, true);
  return standings;
}

}  // namespace kvscorer
