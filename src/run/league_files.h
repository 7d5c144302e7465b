// Every file of a league in its data directory, by name: the game's bulletins of either game
// and either kind, the two ranking bulletins in both forms, their state files, and the lock
// file of their pairs. Each name is taken from the description that owns it (the games of
// common/game.h, the passes of the configuration, the layouts of output/system_bulletin.h and
// output/player_bulletin.h, platform/file_replacer.h), never written again here.
#pragma once

#include <vector>

namespace kvscorer {

struct LeagueFile {
  const char* name;
  // A run reads it: a game's bulletin, a plain form read back for the previous ranks, a
  // state file.
  bool read;
};

// Each name once, the game's bulletins first.
const std::vector<LeagueFile>& filesOfTheLeague();

}  // namespace kvscorer
