#include "output/system_bulletin.h"

#include "output/cp437.h"
#include "run/run_context.h"

namespace kvscorer {
namespace {

void writeSystemRow(BulletinPair& bulletin, const StandingRecord& system, int overallRank) {
  bulletin.write(
      {"\e[0;31m(\e[1m%3d\e[0;31m) \e[37m%.*s    \e[1m%4d\e[4C\e[0m%3d\e[1;30m/\e[0m%-3d  "
       "%3d\e[1;30m/\e[0m%-3d  %3d\e[1;30m/\e[0m%-3d",
       "(%3d) %.*s    %4d    %3d/%-3d  %3d/%-3d  %3d/%-3d"},
      overallRank, shownLength(system.bbsName), system.bbsName.view().data(),
      static_cast<int>(system.totalPoints), static_cast<int>(system.firstCategoryRank),
      static_cast<int>(system.firstCategoryPoints), static_cast<int>(system.scoreRank),
      static_cast<int>(system.scorePoints), static_cast<int>(system.networthRank),
      static_cast<int>(system.networthPoints));
}

constexpr LiteralPair kHeading1 = {
    "\e[34C\e[37mTotal   \e[30m┌──────\e[0mRank\e[1;30m/\e[0mPoints\e[1;30m───────┐ \e[37mPrev\n"_cp437,
    "                                  Total   ┌──────Rank/Points───────┐ Prev\n"_cp437,
};

constexpr LiteralPair kHeading3 = {
    "└───┘ └─────────────────────────┘ └─────┘ └──────┘ └──────┘ └──────┘ └───┘\n"_cp437,
    "└───┘ └─────────────────────────┘ └─────┘ └──────┘ └──────┘ └──────┘ └───┘\n"_cp437,
};

}  // namespace

// clang-format off
const BulletinLayout kSystemBulletinLayout = {
    .ansiFileName = "KVSCORES.ANS",
    .plainFileName = "KVSCORES.TXT",
    .titleGameA = {
        "\e[7C\e[1;30m───\e[37mOverall Rankings for \e[33mHollow Kingdoms War League %s\e[30m───\n\n"_cp437,
        "       ───Overall Rankings for Hollow Kingdoms War League %s───\n\n"_cp437,
    },
    .titleGameB = {
        "\e[11C\e[1;30m───\e[37mOverall Rankings for \e[33mHeron's Peak League %s\e[30m───\n\n"_cp437,
        "           ───Overall Rankings for Heron's Peak League %s───\n\n"_cp437,
    },
    .headingsGameA = {
        kHeading1,
        {"Rank\e[30m┐ \e[37mBBS Name\e[30m──────────────────┐ \e[37mScore\e[30m─┐ \e[37mRegions\e[30m┐ \e[37mScore\e[30m──┐ \e[37mNetworth \e[37mRank\e[30m┐\n"_cp437,
         "Rank┐ BBS Name──────────────────┐ Score─┐ Regions┐ Score──┐ Networth Rank┐\n"_cp437},
        kHeading3,
    },
    .headingsGameB = {
        kHeading1,
        {"Rank\e[30m┐ \e[37mBBS Name\e[30m──────────────────┐ \e[37mScore\e[30m─┐ \e[37mLand\e[30m───┐ \e[37mScore\e[30m──┐ \e[37mNetworth \e[37mRank\e[30m┐\n"_cp437,
         "Rank┐ BBS Name──────────────────┐ Score─┐ Land───┐ Score──┐ Networth Rank┐\n"_cp437},
        kHeading3,
    },
    .writeRow = writeSystemRow,
    .dash = {"   -\n", "   -\n"},
    .number = {"  %3d\n", "  %3d\n"},
};
// clang-format on

int writeSystemBulletin(RunContext& context) {
  return writeRankingBulletin(context, kSystemBulletinLayout, context.table.systemCount);
}

}  // namespace kvscorer
