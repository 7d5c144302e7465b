// A whole run over a data directory built from the input. The input is cut at each "%%"
// into the configuration (without its data directory line, which is always the scratch
// directory), the six game bulletins and the two previous plain forms, named as the passes
// of game A's regions bulletins name them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/settings.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "run/command_line.h"
#include "run/configuration.h"
#include "run/scoring_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kvscorer;
  const auto& directory = fuzzing::scratchDirectory();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  static const Settings settings = [] {
    Settings game;
    game.gameKind = "BBOO";
    resolveGameAndPasses(game);
    return game;
  }();
  const PassDescription& systems = settings.systems;
  const PassDescription& players = settings.players;
  const char* const kFiles[] = {
      kDefaultConfigurationPath, systems.firstBulletin,     systems.scoreBulletin,
      systems.networthBulletin,  players.firstBulletin,     players.scoreBulletin,
      players.networthBulletin,  systems.previousStandings, players.previousStandings};
  for (const char* name : kFiles) {
    std::size_t cut = rest.find("%%");
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 2);
    std::string bytes(part);
    if (name == kFiles[0]) bytes = directory.string() + "\r\n" + bytes;
    fuzzing::writeFile(directory / name, bytes);
  }
  int status = scoringRun({(directory / "KVSCORER.CFG").string()}, Console::discarding(),
                          realFileSystem(), systemClock());
  if (status != 0 && status != 1) __builtin_trap();
  return 0;
}
