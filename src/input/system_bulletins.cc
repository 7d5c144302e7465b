/*
 * Fills the standings table in two steps: the first reader turns ranking lines into records and
 * sets systemCount, and the other two only look names up among those records and write one rank
 * field each. They therefore need the first to have run on the same table.
 */
#include "input/system_bulletins.h"

#include "input/bulletin_reader.h"
#include "input/name_index.h"

namespace kvscorer {
namespace {

int readSystemRanks(RunContext& context, const char* fileName, std::int16_t StandingRecord::*rank) {
  StandingsTable& table = context.table;
  NameIndex systems;
  // Built afresh for each bulletin, over just the records that the first one listed.
  systems.build(table, table.systemCount, &StandingRecord::bbsName);
  return readGameBulletin(context, fileName, [&](const LineBuffer& line) {
    int index = systems.find(nameOfLine(line));
    if (index < 0) return LineOutcome::kNotListed;
    table.records[index].*rank = rankOfLine(line);
    return LineOutcome::kTaken;
  });
}

}  // namespace

int readSystemFirstBulletin(RunContext& context) {
  const char* fileName = readsRegionsBulletin(context.settings) ? "BBSREG.TXT" : "BBSLAND.TXT";
  context.console.setColour(kBrightWhite);
  context.console.screen("   Working on top systems:\n\r");
  StandingsTable& table = context.table;
  int listed = 0;
  // Every ranking line makes a record of its own, even one whose name an earlier line had.
  int result = readGameBulletin(context, fileName, [&](const LineBuffer& line) {
    // Tested before the increment, so no record past the table's last is written.
    if (listed == kTableCapacity) return LineOutcome::kTableFull;
    StandingRecord& system = table.records[listed++];
    system.bbsName.assign(nameOfLine(line));
    system.firstCategoryRank = rankOfLine(line);
    return LineOutcome::kTaken;
  });
  // Runs after a failure too, and then counts the records made until it.
  table.systemCount = listed;
  return result;
}

int readSystemScoreBulletin(RunContext& context) {
  return readSystemRanks(context, "BBSSCORE.TXT", &StandingRecord::scoreRank);
}

int readSystemNetworthBulletin(RunContext& context) {
  return readSystemRanks(context, "BBSWORTH.TXT", &StandingRecord::networthRank);
}

}  // namespace kvscorer
