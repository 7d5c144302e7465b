/*
 * Fills the player records of the shared table from three bulletins, line by line, through a
 * callback given to readGameBulletin. The first bulletin makes a record of each line and sets the
 * player count afresh, so it must be read before the other two, which look players up by name and
 * append those not found.
 */
#include "input/player_bulletins.h"

#include "input/bulletin_reader.h"
#include "input/name_index.h"

namespace kvscorer {
namespace {

void setNames(StandingRecord& player, const LineBuffer& line) {
  player.playerName.assign(nameOfLine(line));
  player.bbsName.assign(secondNameOfLine(line));
  player.bbsName.blankFill();
}

// The member pointer picks the rank to set, so both later bulletins share this code. A name that
// comes twice in one bulletin keeps its later rank.
int readPlayerRanks(RunContext& context, const char* fileName, std::int16_t StandingRecord::*rank) {
  StandingsTable& table = context.table;
  NameIndex players;
  players.build(table, table.playerCount, &StandingRecord::playerName);
  return readGameBulletin(context, fileName, [&](const LineBuffer& line) {
    int index = players.find(nameOfLine(line));
    if (index < 0) {
      // Tested only for a name not found: a full table still takes ranks for the players it lists.
      if (table.playerCount == kTableCapacity) return LineOutcome::kTableFull;
      index = table.playerCount++;
      setNames(table.records[index], line);
      players.add(index);
    }
    table.records[index].*rank = rankOfLine(line);
    return LineOutcome::kTaken;
  });
}

}  // namespace

int readPlayerFirstBulletin(RunContext& context) {
  const char* fileName = readsRegionsBulletin(context.settings) ? "PLYREG.TXT" : "PLYLAND.TXT";
  context.console.setColour(kBrightWhite);
  context.console.screen("\n\r   Working on top players:\n\r");
  StandingsTable& table = context.table;
  int listed = 0;
  // Two players of the same name (on two BBSes, say) make two records.
  int result = readGameBulletin(context, fileName, [&](const LineBuffer& line) {
    if (listed == kTableCapacity) return LineOutcome::kTableFull;
    StandingRecord& player = table.records[listed++];
    setNames(player, line);
    player.firstCategoryRank = rankOfLine(line);
    return LineOutcome::kTaken;
  });
  // Set after a failed read too, so the count covers the records filled before it stopped.
  table.playerCount = listed;
  return result;
}

int readPlayerScoreBulletin(RunContext& context) {
  return readPlayerRanks(context, "PLYSCORE.TXT", &StandingRecord::scoreRank);
}

int readPlayerNetworthBulletin(RunContext& context) {
  return readPlayerRanks(context, "PLYWORTH.TXT", &StandingRecord::networthRank);
}

}  // namespace kvscorer
