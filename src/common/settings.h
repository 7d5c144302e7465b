// The settings of a run, as its configuration file gives them: loaded once, before anything
// else, and only read afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace kvscorer {

struct Settings {
  // Where every bulletin is read and written, used exactly as written, blanks included.
  std::string dataDirectory;
  // Shown after the word League in the titles.
  std::string leagueId;
  // Its first letter selects the game, its fourth the first-category bulletins (game.h).
  std::string gameKind;
  // Points per place in regions (or land), in score and in networth.
  std::int16_t firstCategoryWeight = 0;
  std::int16_t scoreWeight = 0;
  std::int16_t networthWeight = 0;
};

}  // namespace kvscorer
