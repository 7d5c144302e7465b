// The previous standings: the plain forms KVSCORES.TXT and KVPLAYER.TXT that the run before
// left in the data directory, read back for each entry's previous overall rank. They are
// the only state that passes from one run to the next. Reading them never fails a run: a
// missing or unreadable file, or a row that names no entry, leaves previous ranks at 0.
#pragma once

#include <string_view>

namespace kvscorer {

struct RunContext;

// True when a row of a previous bulletin, whose name field is `rowName`, stands for the
// entry named `entryName`: a row shows only the first 25 characters of a name, so those are
// what count.
bool sameShownName(std::string_view rowName, std::string_view entryName);

// Stage 5 and stage 12.
void readSystemPreviousStandings(RunContext& context);
void readPlayerPreviousStandings(RunContext& context);

}  // namespace kvscorer
