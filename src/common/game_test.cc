#include "common/game.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

// The first letter of the game kind selects the game; the fourth selects the regions
// bulletins, where the game has them, and the land bulletins otherwise.
TEST(Game, GameKindSelectsTheGameAndTheFirstCategoryBulletins) {
  const struct {
    const char* gameKind;
    const Game* game;
    const char* systems;
    const char* players;
  } cases[] = {
      {"b", &kHollowKingdomsWar, "BBSLAND.TXT", "PLYLAND.TXT"},
      {"B", &kHollowKingdomsWar, "BBSLAND.TXT", "PLYLAND.TXT"},
      {"BBO", &kHollowKingdomsWar, "BBSLAND.TXT", "PLYLAND.TXT"},
      {"BBOX", &kHollowKingdomsWar, "BBSLAND.TXT", "PLYLAND.TXT"},
      {"bxxo", &kHollowKingdomsWar, "BBSREG.TXT", "PLYREG.TXT"},
      {"Bxxo", &kHollowKingdomsWar, "BBSREG.TXT", "PLYREG.TXT"},
      {"bxxO", &kHollowKingdomsWar, "BBSREG.TXT", "PLYREG.TXT"},
      {"BBOOKING", &kHollowKingdomsWar, "BBSREG.TXT", "PLYREG.TXT"},
      {"HP", &kHeronsPeak, "BBSLAND.TXT", "PLYLAND.TXT"},
      {"", &kHeronsPeak, "BBSLAND.TXT", "PLYLAND.TXT"},
      {"xxxo", &kHeronsPeak, "BBSLAND.TXT", "PLYLAND.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + std::string(c.gameKind) + '"');
    const Game& game = gameOf(c.gameKind);
    EXPECT_EQ(&game, c.game);
    EXPECT_STREQ(firstCategoryBulletins(game, c.gameKind).systems, c.systems);
    EXPECT_STREQ(firstCategoryBulletins(game, c.gameKind).players, c.players);
  }
}

}  // namespace
}  // namespace kvscorer
