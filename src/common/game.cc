#include "common/game.h"

#include "text/cp437.h"

namespace kvscorer {

// clang-format off
const Game kHollowKingdomsWar = {
    .name = "Hollow Kingdoms War",
    .firstCategory = "regions",
    .leagueTitle = "Hollow Kingdoms War League %s\n\r\n\r",
    .regionsBulletins = {.systems = "BBSREG.TXT", .players = "PLYREG.TXT"},
    .landBulletins = {.systems = "BBSLAND.TXT", .players = "PLYLAND.TXT"},
    // "\e[7C" moves the cursor over the seven blanks of the plain title.
    .systemTitle = literalPair<
        "\e[7C\e[1;30m───\e[37mOverall Rankings for \e[33mHollow Kingdoms War League %s\e[30m───\n\n"_cp437,
        "       ───Overall Rankings for Hollow Kingdoms War League %s───\n\n"_cp437,
        const char*>(),
    // The ANSI title moves the cursor 7 columns where the plain title has 11 blanks: on screen
    // it stands four columns further left. BBS displays and league scripts take the bulletins
    // with these bytes, which src/run/testdata holds.
    .playerTitle = literalPair<
        "\e[7C\e[1;30m───\e[37mPlayer Rankings for \e[33mHollow Kingdoms War League %s\e[30m───\n\n"_cp437,
        "           ───Player Rankings for Hollow Kingdoms War League %s───\n\n"_cp437,
        const char*>(),
    .systemCategoryHeading = literalPair<
        "Rank\e[30m┐ \e[37mBBS Name\e[30m──────────────────┐ \e[37mScore\e[30m─┐ \e[37mRegions\e[30m┐ \e[37mScore\e[30m──┐ \e[37mNetworth \e[37mRank\e[30m┐\n"_cp437,
        "Rank┐ BBS Name──────────────────┐ Score─┐ Regions┐ Score──┐ Networth Rank┐\n"_cp437>(),
    // The ANSI legend moves 5 columns and writes a blank, 6 in all, where the plain legend
    // has 5 blanks: on screen it stands one column further right. Game B's has 6 in both.
    .legend = literalPair<
        "\e[5C\e[0m %2d points for regions  %2d points for score  %2d points for networth\n\n",
        "     %2d points for regions  %2d points for score  %2d points for networth\n\n",
        int, int, int>(),
};

const Game kHeronsPeak = {
    .name = "Heron's Peak",
    .firstCategory = "land",
    .leagueTitle = "Heron's Peak League %s\n\r\n\r",
    .regionsBulletins = {.systems = nullptr, .players = nullptr},
    .landBulletins = {.systems = "BBSLAND.TXT", .players = "PLYLAND.TXT"},
    // "\e[11C" moves the cursor over the eleven blanks of the plain titles.
    .systemTitle = literalPair<
        "\e[11C\e[1;30m───\e[37mOverall Rankings for \e[33mHeron's Peak League %s\e[30m───\n\n"_cp437,
        "           ───Overall Rankings for Heron's Peak League %s───\n\n"_cp437,
        const char*>(),
    .playerTitle = literalPair<
        "\e[11C\e[1;30m───\e[37mPlayer Rankings for \e[33mHeron's Peak League %s\e[30m───\n\n"_cp437,
        "           ───Player Rankings for Heron's Peak League %s───\n\n"_cp437,
        const char*>(),
    // "Land───┐" takes the width of "Regions┐": every column stays where it is.
    .systemCategoryHeading = literalPair<
        "Rank\e[30m┐ \e[37mBBS Name\e[30m──────────────────┐ \e[37mScore\e[30m─┐ \e[37mLand\e[30m───┐ \e[37mScore\e[30m──┐ \e[37mNetworth \e[37mRank\e[30m┐\n"_cp437,
        "Rank┐ BBS Name──────────────────┐ Score─┐ Land───┐ Score──┐ Networth Rank┐\n"_cp437>(),
    .legend = literalPair<
        "\e[5C\e[0m %2d points for land  %2d points for score  %2d points for networth\n\n",
        "      %2d points for land  %2d points for score  %2d points for networth\n\n",
        int, int, int>(),
};
// clang-format on

const Game& gameOf(std::string_view gameKind) {
  bool gameA = !gameKind.empty() && (gameKind[0] == 'B' || gameKind[0] == 'b');
  return gameA ? kHollowKingdomsWar : kHeronsPeak;
}

const Game::FirstBulletins& firstCategoryBulletins(const Game& game, std::string_view gameKind) {
  bool regions = game.regionsBulletins.systems != nullptr && gameKind.size() >= 4 &&
                 (gameKind[3] == 'O' || gameKind[3] == 'o');
  return regions ? game.regionsBulletins : game.landBulletins;
}

}  // namespace kvscorer
