#include "input/previous_standings.h"

#include "input/name_index.h"
#include "input/ranking_line.h"
#include "run/run_context.h"

namespace kvscorer {
namespace {

void readPreviousRanks(RunContext& context, const char* fileName, int count,
                       NameField StandingRecord::*field) {
  TextInput file(context.fileSystem);
  if (!file.open(filePath(context.settings.dataDirectory, fileName))) return;
  StandingsTable& table = context.table;
  // A row shows only the first 25 characters of a name: those are what count.
  NameIndex entries;
  entries.build(table, count, field, kShownNameLength);
  // A read error ends the file early; what was read so far still counts.
  rankingLineScan(file, [&](const LineBuffer& line) {
    int index = entries.find(nameOfLine(line));
    if (index >= 0) table.records[index].previousRank = rankOfLine(line);
    return true;
  });
}

}  // namespace

void readSystemPreviousStandings(RunContext& context) {
  context.console.out("     * Reading old KVSCORES.TXT\n");
  readPreviousRanks(context, "KVSCORES.TXT", context.table.systemCount, &StandingRecord::bbsName);
}

void readPlayerPreviousStandings(RunContext& context) {
  for (int index = 0; index < context.table.playerCount; ++index) {
    context.table.records[index].previousRank = 0;
  }
  context.console.out("     * Reading old KVPLAYER.TXT\n");
  readPreviousRanks(context, "KVPLAYER.TXT", context.table.playerCount,
                    &StandingRecord::playerName);
}

}  // namespace kvscorer
