// The previous standings: the plain forms KVSCORES.TXT and KVPLAYER.TXT that the run before
// left in the data directory, read back for each entry's previous overall rank. They are
// the only state that passes from one run to the next. A missing file means that there was
// no previous run, and a row that names no entry is ignored: both leave previous ranks at 0.
// A file that stands there but cannot be read to its end fails the pass before anything of
// it is replaced, so that yesterday's ranks are never wiped by a file that could not be read.
#pragma once

namespace kvscorer {

struct RunContext;

// A row of a previous bulletin stands for the first entry whose name begins with the same
// 25 characters as the row's name field (the whole name where it is shorter): a row shows
// only the first 25 characters of a name. Where entries of different names share those 25
// characters, the row cannot tell which of them it stands for, and none of them takes it.

// Stage 5 and stage 12. 0 on success; 1, with the message, when the file cannot be read.
int readSystemPreviousStandings(RunContext& context);
int readPlayerPreviousStandings(RunContext& context);

}  // namespace kvscorer
