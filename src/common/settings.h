// The settings of a run, as its configuration file gives them: loaded once, before anything
// else, and only read afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "common/game.h"
#include "common/pass.h"

namespace kvscorer {

// Points per place in regions (or land), in score and in networth.
struct Weights {
  std::int16_t firstCategory = 0;
  std::int16_t score = 0;
  std::int16_t networth = 0;
};

struct Settings {
  // Where every bulletin is read and written, used exactly as written, blanks included.
  std::string dataDirectory;
  // Shown after the word League in the titles.
  std::string leagueId;
  // Its first letter selects the game, its fourth the first-category bulletins (game.h).
  std::string gameKind;
  Weights weights;
  // The game and the two passes, as the game kind resolves them.
  const Game* game = nullptr;
  PassDescription systems{};
  PassDescription players{};
};

}  // namespace kvscorer
