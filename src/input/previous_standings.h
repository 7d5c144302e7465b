// The previous standings: the plain form (KVSCORES.TXT or KVPLAYER.TXT) that the run before
// left in the data directory, read back for each entry's previous overall rank. The plain
// forms are the only state that passes from one run to the next.
//
// A row stands for the first entry whose name, in the form that a row shows it (its first 25
// characters, control bytes as "?": common/shown_name.h), is the row's name field in that
// same form. Where entries of different names share a shown form, the row cannot tell which
// of them it stands for, and none of them takes it. A later row of the same name sets the
// rank again; a row that names no entry is ignored.
#pragma once

#include <string>

#include "common/pass.h"
#include "common/standings_table.h"
#include "common/status.h"
#include "platform/directory.h"
#include "platform/file_reader.h"

namespace kvscorer {

// What a read of the previous standings found: how many ranking lines the plain form lists
// (0 where there is none), and whether it could be read.
struct PreviousStandingsRead {
  Status status;
  int rankingLines = 0;
};

// Sets the previous ranks of the listed entries from the pass's previous plain form in
// `directory`. A
// missing file means that there was no previous run, and a directory in its place is left to
// the writer, which cannot replace it; both leave every previous rank at 0. A file that stands
// there but cannot be read to its end (no permission, a FIFO, a device, a read error) fails,
// so that yesterday's ranks are never taken for none.
PreviousStandingsRead readPreviousStandings(FileReader& reader, const Directory& directory,
                                            const PassDescription& pass, StandingsTable& table);

}  // namespace kvscorer
