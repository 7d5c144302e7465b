// The previous standings: the plain form (KVSCORES.TXT or KVPLAYER.TXT) that the run before
// left in the data directory, read back for each entry's previous overall rank. The plain
// forms are the only state that passes from one run to the next.
//
// A row stands for the first entry whose name begins with the same 25 characters as the
// row's name field (the whole name where it is shorter), for a row shows only the first 25
// characters of a name. Where entries of different names share those 25 characters, the row
// cannot tell which of them it stands for, and none of them takes it. A later row of the
// same name sets the rank again; a row that names no entry is ignored.
#pragma once

#include <string>

#include "common/status.h"
#include "input/standings_table.h"
#include "platform/directory.h"
#include "platform/file_reader.h"

namespace kvscorer {

// Sets the previous ranks of the listed entries from the plain form `name` of `directory`. A
// missing file means that there was no previous run, and a directory in its place is left to the
// writer, which cannot replace it; both leave every previous rank at 0. A file that stands
// there but cannot be read to its end (no permission, a FIFO, a device, a read error) fails,
// so that yesterday's ranks are never taken for none.
Status readPreviousStandings(FileReader& reader, const Directory& directory,
                             const std::string& name, StandingsTable& table);

}  // namespace kvscorer
