#include "input/previous_standings.h"

#include "input/name_index.h"
#include "input/ranking_line.h"

namespace kvscorer {

PreviousStandingsRead readPreviousStandings(FileReader& reader, const Directory& directory,
                                            const PassDescription& pass, StandingsTable& table) {
  NameIndex entries(table, NameKey::kShownForm);
  PreviousStandingsRead read;
  BulletinScan scan =
      scanBulletin(reader, directory, pass.previousStandings, [&](const LineBuffer& line) {
        ++read.rankingLines;
        int index = entries.find(nameOfLine(line));
        if (index >= 0) table.records[index].previousRank = rankOfLine(line);
        return true;
      });
  if (const FileError& error = scan.openFailure; error.failed()) {
    // No previous run; or a directory in its place, which the writer cannot replace.
    if (error.missing() || error.isDirectory()) return {};
    return {cannotReadBulletin(shownPath(directory, pass.previousStandings), error)};
  }
  read.status = scan.readFailure;
  return read;
}

}  // namespace kvscorer
