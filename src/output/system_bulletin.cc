#include "output/system_bulletin.h"

#include "output/cp437.h"
#include "run/run_context.h"

namespace kvscorer {
namespace {

void writeSystemRow(BulletinPair& bulletin, const StandingRecord& system, int overallRank) {
  bulletin.write<
      "\e[0;31m(\e[1m%3d\e[0;31m) \e[37m%.*s    \e[1m%4d\e[4C\e[0m%3d\e[1;30m/\e[0m%-3d  "
      "%3d\e[1;30m/\e[0m%-3d  %3d\e[1;30m/\e[0m%-3d",
      "(%3d) %.*s    %4d    %3d/%-3d  %3d/%-3d  %3d/%-3d">(
      overallRank, shownLength(system.bbsName), system.bbsName.view().data(),
      static_cast<int>(system.totalPoints), static_cast<int>(system.firstCategoryRank),
      static_cast<int>(system.firstCategoryPoints), static_cast<int>(system.scoreRank),
      static_cast<int>(system.scorePoints), static_cast<int>(system.networthRank),
      static_cast<int>(system.networthPoints));
  if (system.previousRank == 0) {
    bulletin.write<"   -\n", "   -\n">();
  } else {
    bulletin.write<"  %3d\n", "  %3d\n">(static_cast<int>(system.previousRank));
  }
}

// clang-format off
void writeSystemHeadings(BulletinPair& bulletin, bool gameA, const char* leagueId) {
  if (gameA) {
    bulletin.write<
        "\e[7C\e[1;30m───\e[37mOverall Rankings for \e[33mHollow Kingdoms War League %s\e[30m───\n\n"_cp437,
        "       ───Overall Rankings for Hollow Kingdoms War League %s───\n\n"_cp437>(leagueId);
  } else {
    bulletin.write<
        "\e[11C\e[1;30m───\e[37mOverall Rankings for \e[33mHeron's Peak League %s\e[30m───\n\n"_cp437,
        "           ───Overall Rankings for Heron's Peak League %s───\n\n"_cp437>(leagueId);
  }
  bulletin.write<
      "\e[34C\e[37mTotal   \e[30m┌──────\e[0mRank\e[1;30m/\e[0mPoints\e[1;30m───────┐ \e[37mPrev\n"_cp437,
      "                                  Total   ┌──────Rank/Points───────┐ Prev\n"_cp437>();
  if (gameA) {
    bulletin.write<
        "Rank\e[30m┐ \e[37mBBS Name\e[30m──────────────────┐ \e[37mScore\e[30m─┐ \e[37mRegions\e[30m┐ \e[37mScore\e[30m──┐ \e[37mNetworth \e[37mRank\e[30m┐\n"_cp437,
        "Rank┐ BBS Name──────────────────┐ Score─┐ Regions┐ Score──┐ Networth Rank┐\n"_cp437>();
  } else {
    bulletin.write<
        "Rank\e[30m┐ \e[37mBBS Name\e[30m──────────────────┐ \e[37mScore\e[30m─┐ \e[37mLand\e[30m───┐ \e[37mScore\e[30m──┐ \e[37mNetworth \e[37mRank\e[30m┐\n"_cp437,
        "Rank┐ BBS Name──────────────────┐ Score─┐ Land───┐ Score──┐ Networth Rank┐\n"_cp437>();
  }
  bulletin.write<
      "└───┘ └─────────────────────────┘ └─────┘ └──────┘ └──────┘ └──────┘ └───┘\n"_cp437,
      "└───┘ └─────────────────────────┘ └─────┘ └──────┘ └──────┘ └──────┘ └───┘\n"_cp437>();
}
// clang-format on

}  // namespace

const BulletinLayout kSystemBulletinLayout = {
    .ansiFileName = "KVSCORES.ANS",
    .plainFileName = "KVSCORES.TXT",
    .writeHeadings = writeSystemHeadings,
    .writeRow = writeSystemRow,
};

int writeSystemBulletin(RunContext& context) {
  return writeRankingBulletin(context, kSystemBulletinLayout, context.table.systemCount);
}

}  // namespace kvscorer
