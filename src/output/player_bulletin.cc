#include "output/player_bulletin.h"

#include "output/cp437.h"
#include "run/run_context.h"

namespace kvscorer {
namespace {

void writePlayerRow(BulletinPair& bulletin, const StandingRecord& player, int overallRank) {
  bulletin.write(
      {"\e[0;31m(\e[1m%3d\e[0;31m) \e[37m%.*s    \e[1m%4d   \e[0m%.*s", "(%3d) %.*s    %4d   %.*s"},
      overallRank, shownLength(player.playerName), player.playerName.view().data(),
      static_cast<int>(player.totalPoints), shownLength(player.bbsName),
      player.bbsName.view().data());
}

constexpr LiteralPair kHeadings[3] = {
    {"\e[34C\e[37mTotal\e[31CPrev\n",
     "                                  Total                               Prev\n"},
    {"Rank\e[30m┐ \e[37mPlayer Name\e[30m───────────────┐ \e[37mScore\e[30m─┐ \e[37mBBS Name\e[30m──────────────────┐ \e[37mRank\e[30m┐\n"_cp437,
     "Rank┐ Player Name───────────────┐ Score─┐ BBS Name──────────────────┐ Rank┐\n"_cp437},
    {"└───┘ └─────────────────────────┘ └─────┘ └─────────────────────────┘ └───┘\n"_cp437,
     "└───┘ └─────────────────────────┘ └─────┘ └─────────────────────────┘ └───┘\n"_cp437},
};

}  // namespace

// clang-format off
const BulletinLayout kPlayerBulletinLayout = {
    .ansiFileName = "KVPLAYER.ANS",
    .plainFileName = "KVPLAYER.TXT",
    .titleGameA = {
        "\e[7C\e[1;30m───\e[37mPlayer Rankings for \e[33mHollow Kingdoms War League %s\e[30m───\n\n"_cp437,
        "           ───Player Rankings for Hollow Kingdoms War League %s───\n\n"_cp437,
    },
    .titleGameB = {
        "\e[11C\e[1;30m───\e[37mPlayer Rankings for \e[33mHeron's Peak League %s\e[30m───\n\n"_cp437,
        "           ───Player Rankings for Heron's Peak League %s───\n\n"_cp437,
    },
    .headingsGameA = {kHeadings[0], kHeadings[1], kHeadings[2]},
    .headingsGameB = {kHeadings[0], kHeadings[1], kHeadings[2]},
    .writeRow = writePlayerRow,
    .dash = {"    -\n", "    -\n"},
    .number = {"   %3d\n", "   %3d\n"},
};
// clang-format on

int writePlayerBulletin(RunContext& context) {
  return writeRankingBulletin(context, kPlayerBulletinLayout, context.table.playerCount);
}

}  // namespace kvscorer
