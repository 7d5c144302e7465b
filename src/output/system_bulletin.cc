#include "output/system_bulletin.h"

#include "common/shown_name.h"
#include "text/cp437.h"

namespace kvscorer {
namespace {

// "\e[4C" moves the cursor over the four blanks of the plain row before the category ranks.
void writeSystemRow(BulletinPair& bulletin, const StandingRecord& system, int overallRank) {
  const ShownName name(system.name.view());
  bulletin.write<
      "\e[0;31m(\e[1m%3d\e[0;31m) \e[37m%.*s    \e[1m%4d\e[4C\e[0m%3d\e[1;30m/\e[0m%-3d  "
      "%3d\e[1;30m/\e[0m%-3d  %3d\e[1;30m/\e[0m%-3d",
      "(%3d) %.*s    %4d    %3d/%-3d  %3d/%-3d  %3d/%-3d">(
      overallRank, name.length(), name.data(), static_cast<int>(system.totalPoints),
      static_cast<int>(system.firstCategoryRank), static_cast<int>(system.firstCategoryPoints),
      static_cast<int>(system.scoreRank), static_cast<int>(system.scorePoints),
      static_cast<int>(system.networthRank), static_cast<int>(system.networthPoints));
  if (system.previousRank == 0) {
    bulletin.write<"   -\n", "   -\n">();
  } else {
    bulletin.write<"  %3d\n", "  %3d\n">(static_cast<int>(system.previousRank));
  }
}

// "\e[34C" moves the cursor over the 34 blanks of the plain heading.
// clang-format off
void writeSystemHeadings(BulletinPair& bulletin, const Game& game, const char* leagueId) {
  bulletin.write(game.systemTitle, leagueId);
  bulletin.write<
      "\e[34C\e[37mTotal   \e[30m┌──────\e[0mRank\e[1;30m/\e[0mPoints\e[1;30m───────┐ \e[37mPrev\n"_cp437,
      "                                  Total   ┌──────Rank/Points───────┐ Prev\n"_cp437>();
  bulletin.write(game.systemCategoryHeading);
  bulletin.write<
      "└───┘ └─────────────────────────┘ └─────┘ └──────┘ └──────┘ └──────┘ └───┘\n"_cp437,
      "└───┘ └─────────────────────────┘ └─────┘ └──────┘ └──────┘ └──────┘ └───┘\n"_cp437>();
}
// clang-format on

}  // namespace

const BulletinLayout kSystemBulletin = {
    .ansiFileName = "KVSCORES.ANS",
    .plainFileName = "KVSCORES.TXT",
    .stateFileName = "KVSCORES.PRV",
    // The rank with its brackets and blank 6 columns, the name 25, the total 11, each
    // category's rank, slash and points 6 + 1 + 11, the previous rank 6, 14 blanks, CR LF.
    .mostPlainRowBytes = 6 + 25 + 11 + 3 * (6 + 1 + 11) + 6 + 14 + 2,
    .writeHeadings = writeSystemHeadings,
    .writeRow = writeSystemRow,
};

}  // namespace kvscorer
