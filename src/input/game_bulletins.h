// The game's bulletins of one pass, read into the standings table.
//
// The first-category bulletin (BBSREG.TXT or BBSLAND.TXT for the systems, PLYREG.TXT or
// PLYLAND.TXT for the players) lists the entries in its order: one record for each ranking
// line, even one whose name an earlier line had. The score and networth bulletins give the
// listed entries their ranks by name, the first record of a name taking them. A name that
// the list lacks is where the passes differ, as their descriptions say: in the system pass it
// stops the run, for the bulletins do not belong together; in the player pass the player is
// appended, in the order in which the later bulletins name them. A player keeps the BBS name
// of the line that first listed it, filled with blanks to 30 characters.
#pragma once

#include <string>
#include <string_view>

#include "common/digest.h"
#include "common/pass.h"
#include "common/standings_table.h"
#include "common/status.h"
#include "platform/directory.h"
#include "platform/file_reader.h"

namespace kvscorer {

enum class Category { kScore, kNetworth };

// Lists the entries of the pass's first-category bulletin in `directory` in `table`, which
// must be clear. Fails when the bulletin cannot be opened or read, or holds more entries than
// the table. Where `taken` is given, adds to it the bulletin's name and the digest of every
// line that the reader took of it, so that the digest of a pass's three bulletins changes
// wherever what they give the pass does.
Status readFirstBulletin(FileReader& reader, const Directory& directory,
                         const PassDescription& pass, StandingsTable& table,
                         Digest* taken = nullptr);

// Gives the listed entries their ranks in `category` from the pass's bulletin of that
// category, appending the entries that the list lacks where the pass does. Fails as
// readFirstBulletin does, and, where the pass does not append, at the first name that the
// list lacks, which the message names with both bulletins; the ranks set before it stay.
// Adds to `taken` as readFirstBulletin does.
Status readCategoryRanks(FileReader& reader, const Directory& directory,
                         const PassDescription& pass, Category category, StandingsTable& table,
                         Digest* taken = nullptr);

// A name as a message shows it, between double quotes: the characters from blank to tilde
// as they are, but for `"` and `\`, which are written `\"` and `\\`, and every other byte
// as `\x` and two lower-case hex digits.
std::string quotedName(std::string_view name);

}  // namespace kvscorer
