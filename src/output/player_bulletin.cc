#include "output/player_bulletin.h"

#include "output/cp437.h"
#include "run/run_context.h"

namespace kvscorer {
namespace {

void writePlayerRow(BulletinPair& bulletin, const StandingRecord& player, int overallRank) {
  bulletin.write<"\e[0;31m(\e[1m%3d\e[0;31m) \e[37m%.*s    \e[1m%4d   \e[0m%.*s",
                 "(%3d) %.*s    %4d   %.*s">(
      overallRank, shownLength(player.playerName), player.playerName.view().data(),
      static_cast<int>(player.totalPoints), shownLength(player.bbsName),
      player.bbsName.view().data());
  if (player.previousRank == 0) {
    bulletin.write<"    -\n", "    -\n">();
  } else {
    bulletin.write<"   %3d\n", "   %3d\n">(static_cast<int>(player.previousRank));
  }
}

// clang-format off
void writePlayerHeadings(BulletinPair& bulletin, bool gameA, const char* leagueId) {
  if (gameA) {
    bulletin.write<
        "\e[7C\e[1;30m───\e[37mPlayer Rankings for \e[33mHollow Kingdoms War League %s\e[30m───\n\n"_cp437,
        "           ───Player Rankings for Hollow Kingdoms War League %s───\n\n"_cp437>(leagueId);
  } else {
    bulletin.write<
        "\e[11C\e[1;30m───\e[37mPlayer Rankings for \e[33mHeron's Peak League %s\e[30m───\n\n"_cp437,
        "           ───Player Rankings for Heron's Peak League %s───\n\n"_cp437>(leagueId);
  }
  bulletin.write<"\e[34C\e[37mTotal\e[31CPrev\n",
                 "                                  Total                               Prev\n">();
  bulletin.write<
      "Rank\e[30m┐ \e[37mPlayer Name\e[30m───────────────┐ \e[37mScore\e[30m─┐ \e[37mBBS Name\e[30m──────────────────┐ \e[37mRank\e[30m┐\n"_cp437,
      "Rank┐ Player Name───────────────┐ Score─┐ BBS Name──────────────────┐ Rank┐\n"_cp437>();
  bulletin.write<
      "└───┘ └─────────────────────────┘ └─────┘ └─────────────────────────┘ └───┘\n"_cp437,
      "└───┘ └─────────────────────────┘ └─────┘ └─────────────────────────┘ └───┘\n"_cp437>();
}
// clang-format on

}  // namespace

const BulletinLayout kPlayerBulletinLayout = {
    .ansiFileName = "KVPLAYER.ANS",
    .plainFileName = "KVPLAYER.TXT",
    .writeHeadings = writePlayerHeadings,
    .writeRow = writePlayerRow,
};

int writePlayerBulletin(RunContext& context) {
  return writeRankingBulletin(context, kPlayerBulletinLayout, context.table.playerCount);
}

}  // namespace kvscorer
