// Writes a full-scale league for the benchmark script; its configuration names DIRECTORY as
// it is given as the data directory, so that a run from anywhere scores it:
//   kvscorer_make_league DIRECTORY [ENTRIES] [WEIGHT] [A|B] [SEED] [FIRST]
// FIRST, the number of the first entry (0), makes another night of the same league: with
// another SEED, entries move, those before FIRST have left and as many new ones have come.
//   kvscorer_make_league --inputs
// writes the names of the files that a run reads, of either game and kind, one a line: the
// inputs of the floor.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run/command_line.h"
#include "run/league_files.h"
#include "testing/league_generator.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::string(argv[1]) == "--inputs") {
    std::printf("%s\n", kvscorer::kDefaultConfigurationPath);
    for (const kvscorer::LeagueFile& file : kvscorer::filesOfTheLeague()) {
      if (file.read) std::printf("%s\n", file.name);
    }
    return 0;
  }
  kvscorer::testing::LeagueShape shape;
  if (argc > 2) shape.systems = shape.players = std::atoi(argv[2]);
  if (argc > 3 && std::atoi(argv[3]) > 3) {
    shape.firstCategoryWeight = shape.scoreWeight = shape.networthWeight = std::atoi(argv[3]);
  }
  if (argc > 4) shape.gameA = std::string(argv[4]) != "B";
  if (argc > 5) shape.seed = static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10));
  if (argc > 6) shape.firstEntry = std::atoi(argv[6]);
  kvscorer::testing::writeLeague(argv[1], shape, "");
  return 0;
}
