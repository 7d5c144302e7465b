// The order step of a pass: its entries in the order of its ranking bulletin's rows, with
// their overall ranks.
//
// Rows come in descending order of total points, equal totals in table order (the order of
// listing), with dense overall ranks: equal totals share a number and the next lower total
// gets the next one. Only totals from 1 to the total possible score are listed: an entry that
// scored nothing is no entry of the standings, and no total above the possible one can be
// right.
#pragma once

#include "common/ranking.h"
#include "common/settings.h"
#include "common/standings_table.h"

namespace kvscorer {

// The ranking of the scored entries of `table`, and its total possible score with `weights`.
Ranking rankEntries(const StandingsTable& table, const Weights& weights);

}  // namespace kvscorer
