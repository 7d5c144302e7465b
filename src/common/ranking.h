// The standings of a pass in the order of a ranking bulletin's rows: the entries that it
// lists, each with its overall rank, and the total possible score. The rows refer to the
// entries in the table, which must stay as they are for as long as the ranking is used: a
// run that keeps a ranking past its pass keeps that pass's table too.
#pragma once

#include <cstdint>
#include <vector>

#include "common/standings_table.h"

namespace kvscorer {

struct Ranking {
  struct Row {
    const StandingRecord& entry;
    int rank;  // the overall rank: equal totals share one, the next lower total gets the next
  };
  std::vector<Row> rows;
  // The total of an entry that holds place 1 in all three categories.
  std::int32_t possible = 0;
};

}  // namespace kvscorer
