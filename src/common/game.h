// The two games whose leagues the scorer serves, each described once: the league's title,
// the first-category bulletins of both passes, and the literals of the bulletins that depend
// on the game. The game kind of the settings selects one of them; nothing else asks which
// game it is, so another game would be one more description.
#pragma once

#include <string_view>

#include "common/literal_pair.h"

namespace kvscorer {

struct Game {
  // The game's own name, and the name of its first category.
  const char* name;
  const char* firstCategory;  // "regions" or "land"
  // The league as the console announces it, with the league id.
  const char* leagueTitle;
  // The first-category bulletins of the systems and of the players: of regions, where the
  // game has them, and of land.
  struct FirstBulletins {
    const char* systems;
    const char* players;
  };
  FirstBulletins regionsBulletins;  // {nullptr, nullptr}: the game has none
  FirstBulletins landBulletins;
  // The title of each ranking bulletin, with the league id.
  LiteralPair<const char*> systemTitle;
  LiteralPair<const char*> playerTitle;
  // The second heading line of the system bulletin, which names the first category.
  LiteralPair<> systemCategoryHeading;
  // The legend of both bulletins, with the first-category, score and networth weights.
  LiteralPair<int, int, int> legend;
};

extern const Game kHollowKingdomsWar;  // game A
extern const Game kHeronsPeak;         // game B

// Game A when the game kind begins with "B" or "b"; game B for every other game kind, the
// empty one included.
const Game& gameOf(std::string_view gameKind);

// The first-category bulletins that the passes read: of regions where the game has them and
// the fourth letter of the game kind is "O" or "o", of land otherwise.
const Game::FirstBulletins& firstCategoryBulletins(const Game& game, std::string_view gameKind);

}  // namespace kvscorer
