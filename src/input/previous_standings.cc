#include "input/previous_standings.h"

#include "input/name_index.h"
#include "input/ranking_line.h"
#include "run/run_context.h"

namespace kvscorer {
namespace {

int readPreviousRanks(RunContext& context, const char* fileName, int count,
                      NameField StandingRecord::*field) {
  const std::string path = filePath(context.settings.dataDirectory, fileName);
  TextInput file(context.fileSystem);
  if (FileError error = file.open(path); error.failed()) {
    // Only a missing file means that there was no previous run. A directory in its place is
    // left to the writer, which cannot replace it and says so.
    if (error.missing() || error.isDirectory()) return 0;
    context.console.err("Cannot read bulletin file (%s).\n", path.c_str());
    return 1;
  }
  StandingsTable& table = context.table;
  // A row shows only the first 25 characters of a name: those are what count.
  NameIndex entries;
  entries.build(table, count, field, kShownNameLength);
  ScanEnd end = rankingLineScan(file, [&](const LineBuffer& line) {
    int index = entries.find(nameOfLine(line));
    if (index >= 0) table.records[index].previousRank = rankOfLine(line);
    return true;
  });
  if (end != ScanEnd::kReadError) return 0;
  // Yesterday's ranks are never silently taken for none.
  context.console.err("Cannot read bulletin file (%s).\n", path.c_str());
  return 1;
}

}  // namespace

int readSystemPreviousStandings(RunContext& context) {
  context.console.out("     * Reading old KVSCORES.TXT\n");
  return readPreviousRanks(context, "KVSCORES.TXT", context.table.systemCount,
                           &StandingRecord::bbsName);
}

int readPlayerPreviousStandings(RunContext& context) {
  for (int index = 0; index < context.table.playerCount; ++index) {
    context.table.records[index].previousRank = 0;
  }
  context.console.out("     * Reading old KVPLAYER.TXT\n");
  return readPreviousRanks(context, "KVPLAYER.TXT", context.table.playerCount,
                           &StandingRecord::playerName);
}

}  // namespace kvscorer
