// The previous standings: the plain form (KVSCORES.TXT or KVPLAYER.TXT) that the run before
// left in the data directory, read back for each entry's previous overall rank. The plain
// forms are the only state that passes from one run to the next.
//
// Two steps: readPlainForm reads the rows of a plain form and the date and time of its
// footer, and applyPreviousStandings gives tonight's entries their previous ranks from those
// rows.
//
// A row stands for the first entry whose name, in the form that a row shows it (its first 25
// characters, control bytes as "?": common/shown_name.h), is the row's name field in that
// same form. Where entries of different names share a shown form, the row cannot tell which
// of them it stands for, and none of them takes it. A later row of the same name sets the
// rank again; a row that names no entry is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/standings_table.h"
#include "common/status.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/file_reader.h"

namespace kvscorer {

// One row of a plain form: its rank field's number (0 where it holds no digits) and its name
// field (columns 6 to 33) as they stand.
struct PlainFormRow {
  std::int16_t rank = 0;
  NameField name;
};

// What a plain form holds for the next run.
struct PlainForm {
  Status status;
  // The ranking lines of its first block, in their order.
  std::vector<PlainFormRow> rows;
  // The footer's "generated on MM/DD/YYYY at HH:MM:SS": local time, whose offset from UTC the
  // plain form does not give (utcOffsetMinutes is 0). None where no footer line shows a valid
  // date and time.
  std::optional<DateTime> generated;
};

// Reads the plain form `name` of `directory`: the first block of ranking lines, then the lines
// after it up to the first footer line; of a plain form without rows, the first footer line
// that it holds. A missing file means that there was no previous run, and a directory in its
// place is left to the writer, which cannot replace it: both give no rows. A file that stands
// there but cannot be read (no permission, a FIFO, a device, a read error) fails, so that
// yesterday's ranks are never taken for none.
PlainForm readPlainForm(FileReader& reader, const Directory& directory, const std::string& name);

// Gives the listed entries of `table` their previous ranks from the rows of the previous
// standings, and each its PreviousStanding: ranked, not listed, or shared. Of entries of the
// very same name the first is looked up; the later ones are shared.
void applyPreviousStandings(const std::vector<PlainFormRow>& rows, StandingsTable& table);

}  // namespace kvscorer
