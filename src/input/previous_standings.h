// The previous standings: the plain form (KVSCORES.TXT or KVPLAYER.TXT) that the run before
// left in the data directory, read back for each entry's previous overall rank; or, on a
// rerun, the one that served the run before, which the pass's state file keeps.
//
// An entry's previous rank is its rank in the standings that stood before the game's
// bulletins last changed. Where they changed since the last run, those are the plain form's;
// where they did not (a rerun, a night on which the game did not run), the last run wrote
// that plain form from the same bulletins, and its state file (input/state_file.h) keeps the
// plain form that it took them from. That one is taken only where the state file is whole,
// is for the plain form that stands now (nobody emptied or edited it since), and for the same
// game bulletins; otherwise the plain form, as the runs before state files did.
//
// The steps: readPlainForm reads the rows of a plain form and the date and time of its
// footer, readPreviousStandings chooses between the plain form and the stored one, and
// applyPreviousStandings gives tonight's entries their previous ranks from the rows.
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
#include <string_view>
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
  // Its bytes as they stand, where it holds no more than was asked to keep; "" where it is
  // missing. None where it is longer: no state file can keep it.
  std::optional<std::string> bytes;
};

// Reads the plain form `name` of `directory`: the first block of ranking lines, then the lines
// after it up to the first footer line; of a plain form without rows, the first footer line
// that it holds; and, where it is no longer than `mostKept`, its bytes. A missing file means
// that there was no previous run, and a directory in its place is left to the writer, which
// cannot replace it: both give no rows. A file that stands there but cannot be read (no
// permission, a FIFO, a device, a read error) fails, so that yesterday's ranks are never taken
// for none.
PlainForm readPlainForm(FileReader& reader, const Directory& directory, const std::string& name,
                        std::uint64_t mostKept = 0);

// The rows and footer of the plain form `bytes`, read as readPlainForm reads a file.
PlainForm plainFormOf(std::string_view bytes);

// The files of a pass's previous standings.
struct PreviousStandingsFiles {
  std::string plainForm;  // KVSCORES.TXT, KVPLAYER.TXT
  std::string stateFile;  // KVSCORES.PRV, KVPLAYER.PRV
  // The largest plain form that the pass's layout writes: a longer one is not kept.
  std::uint64_t mostPlainForm;
};

struct PreviousStandings {
  Status status;  // the plain form could not be read
  // The plain form that the pass takes its previous ranks from: its rows and footer, and its
  // bytes for the state file.
  PlainForm form;
  // The ranking lines of the plain form that stands, which the pass would replace: the
  // empty-pass guard counts them. Where the previous standings are another plain form's (a
  // rerun), they are counted as the one that stands is read for its digest, in chunks: none
  // of its bytes is kept.
  int standingRows() const { return standingRowsCounted; }
  int standingRowsCounted = 0;
  // True where they are the state file's: the game's bulletins are the same as the last run's.
  bool fromStateFile = false;
  // The state file is whole and wrote the plain form that stands: the two were read as one
  // run left them. Where they were not, another run may have been between putting its plain
  // form and its state file into place, and reading them again under the pair's lock, which
  // such a run holds throughout, reads them as one run left them.
  bool matched = false;
};

// The previous standings of a pass whose game bulletins gave the digest `bulletins`
// (readFirstBulletin and readCategoryRanks), in `directory`, as the user `actingUser`: the
// plain form's; or, where the state file stands whole for the plain form that stands now and
// for the same bulletins, the plain form that it keeps. form.bytes is then what the pass's
// state file is to keep for the next run. The state file is read first, then the plain form.
PreviousStandings readPreviousStandings(FileReader& reader, const Directory& directory,
                                        const PreviousStandingsFiles& files,
                                        std::uint64_t bulletins, long actingUser);

// Gives the listed entries of `table` their previous ranks from the rows of the previous
// standings, and each its PreviousStanding: ranked, not listed, or shared. Of entries of the
// very same name the first is looked up; the later ones are shared.
void applyPreviousStandings(const std::vector<PlainFormRow>& rows, StandingsTable& table);

}  // namespace kvscorer
