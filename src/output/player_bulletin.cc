#include "output/player_bulletin.h"

#include "common/shown_name.h"
#include "text/cp437.h"

namespace kvscorer {
namespace {

void writePlayerRow(BulletinPair& bulletin, const StandingRecord& player, int overallRank) {
  const ShownName name(player.name.view());
  const ShownName bbsName(player.bbsName.view());
  bulletin.write<"\e[0;31m(\e[1m%3d\e[0;31m) \e[37m%.*s    \e[1m%4d   \e[0m%.*s",
                 "(%3d) %.*s    %4d   %.*s">(overallRank, name.length(), name.data(),
                                             static_cast<int>(player.totalPoints), bbsName.length(),
                                             bbsName.data());
  if (player.previousRank == 0) {
    bulletin.write<"    -\n", "    -\n">();
  } else {
    bulletin.write<"   %3d\n", "   %3d\n">(static_cast<int>(player.previousRank));
  }
}

// "\e[34C" and "\e[31C" move the cursor over the 34 and 31 blanks of the plain heading.
// clang-format off
void writePlayerHeadings(BulletinPair& bulletin, const Game& game, const char* leagueId) {
  bulletin.write(game.playerTitle, leagueId);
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

const BulletinLayout kPlayerBulletin = {
    .ansiFileName = "KVPLAYER.ANS",
    .plainFileName = "KVPLAYER.TXT",
    .stateFileName = "KVPLAYER.PRV",
    // The rank with its brackets and blank 6 columns, the two names 25 each, the total 11,
    // the previous rank 6, 10 blanks, and CR LF.
    .mostPlainRowBytes = 6 + 2 * 25 + 11 + 6 + 10 + 2,
    .writeHeadings = writePlayerHeadings,
    .writeRow = writePlayerRow,
};

}  // namespace kvscorer
