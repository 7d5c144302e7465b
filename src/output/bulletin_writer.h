// The ranking bulletin writer, shared by the system and the player bulletin.
//
// A bulletin is written twice, piece by piece: an ANSI form (.ANS, colour and cursor codes)
// and a plain form (.TXT, which the next run reads back for the previous ranks). Each piece
// is a pair of literals, one per form, with the same placeholders. Rows come in
// descending order of total points, equal totals in table order, with dense overall ranks;
// only totals from 1 to the total possible score are listed.
//
// Both forms are written to temporary files and renamed into place only when everything was
// written; on any failure both bulletins of the previous run stay as they were.
#pragma once

#include <string>

#include "input/standings_table.h"
#include "platform/replacement_file.h"

namespace kvscorer {

struct RunContext;

// The two forms of one bulletin being written side by side.
class BulletinPair {
 public:
  explicit BulletinPair(FileSystem& fileSystem) : ansi_(fileSystem), plain_(fileSystem) {}

  ReplacementFile& ansi() { return ansi_; }
  ReplacementFile& plain() { return plain_; }

  // Writes one piece: the ANSI literal to the ANSI form, then the plain literal to the plain
  // form, with the same arguments.
  template <LiteralText Ansi, LiteralText Plain, typename... Arguments>
  void write(Arguments... arguments) {
    ansi_.print<Ansi>(arguments...);
    plain_.print<Plain>(arguments...);
  }

 private:
  ReplacementFile ansi_;
  ReplacementFile plain_;
};

// What a bulletin layout supplies to the writer.
struct BulletinLayout {
  const char* ansiFileName;
  const char* plainFileName;
  // Writes the title, for the league id, and the column headings.
  void (*writeHeadings)(BulletinPair& bulletin, bool gameA, const char* leagueId);
  // Writes the row of one entry, to the previous rank (0: none) that ends the line.
  void (*writeRow)(BulletinPair& bulletin, const StandingRecord& entry, int overallRank);
};

// How many characters of a name a row shows.
inline int shownLength(const NameField& name) {
  return static_cast<int>(name.view().size()) < kShownNameLength
             ? static_cast<int>(name.view().size())
             : kShownNameLength;
}

// Writes the bulletin of `layout` for the first `entryCount` records of the table.
// 0 once both forms are in place; 1, with a message on standard error, otherwise.
int writeRankingBulletin(RunContext& context, const BulletinLayout& layout, int entryCount);

// The indices of the entries to list, in the order of their rows. Returns how many.
int orderOfRows(const StandingsTable& table, int entryCount, std::int32_t totalPossibleScore,
                int (&order)[kTableCapacity]);

}  // namespace kvscorer
