// The previous standings: the plain forms KVSCORES.TXT and KVPLAYER.TXT that the run before
// left in the data directory, read back for each entry's previous overall rank. They are
// the only state that passes from one run to the next. Reading them never fails a run: a
// missing or unreadable file, or a row that names no entry, leaves previous ranks at 0.
#pragma once

namespace kvscorer {

struct RunContext;

// A row of a previous bulletin stands for the first entry whose name begins with the same
// 25 characters as the row's name field (the whole name where it is shorter): a row shows
// only the first 25 characters of a name.

// Stage 5 and stage 12.
void readSystemPreviousStandings(RunContext& context);
void readPlayerPreviousStandings(RunContext& context);

}  // namespace kvscorer
