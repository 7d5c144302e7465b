// Full-scale leagues for tests and benchmarks: the six bulletins that the game writes, with
// their headers and fixed columns, for any number of systems and players, in the shape of
// game A (regions) or game B (land), and a configuration file that points at them.
#pragma once

#include <filesystem>
#include <string>

namespace kvscorer::testing {

struct LeagueShape {
  int systems = 999;
  int players = 999;
  bool gameA = true;
  int firstCategoryWeight = 3;
  int scoreWeight = 2;
  int networthWeight = 1;
  unsigned seed = 1;  // the same seed gives the same bulletins
  // The number of the first system and player: another night of the same league, after the
  // entries before it have left and as many new ones have come after the last.
  int firstEntry = 0;
};

// Writes the league into `directory`, with KVSCORER.CFG naming `dataDirectory` (the
// directory itself when empty).
void writeLeague(const std::filesystem::path& directory, const LeagueShape& shape,
                 const std::string& dataDirectory = "");

// The distinct name of the n-th system or player (from 0), at most 24 characters.
std::string systemName(int n);
std::string playerName(int n);

}  // namespace kvscorer::testing
