// Every bulletin reader, its ranking-line scan and its action, over the same bytes: the
// system pass's readers, then the player pass's, as a run calls them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "input/player_bulletins.h"
#include "input/previous_standings.h"
#include "input/system_bulletins.h"
#include "platform/clock.h"
#include "run/run_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kvscorer;
  const auto& directory = fuzzing::scratchDirectory();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT", "KVSCORES.TXT",
                           "PLYREG.TXT", "PLYSCORE.TXT", "PLYWORTH.TXT", "KVPLAYER.TXT"}) {
    fuzzing::writeFile(directory / name, bytes);
  }
  auto context =
      std::make_unique<RunContext>(fuzzing::quietConsole(), realFileSystem(), systemClock());
  context->settings.dataDirectory = directory.string();
  context->settings.gameKind = "BBOO";
  StandingsTable& table = context->table;

  readSystemFirstBulletin(*context);
  readSystemScoreBulletin(*context);
  readSystemNetworthBulletin(*context);
  readSystemPreviousStandings(*context);
  if (table.systemCount < 0 || table.systemCount > kTableCapacity) __builtin_trap();

  clearTable(table);
  readPlayerFirstBulletin(*context);
  readPlayerScoreBulletin(*context);
  readPlayerNetworthBulletin(*context);
  readPlayerPreviousStandings(*context);
  if (table.playerCount < 0 || table.playerCount > kTableCapacity) __builtin_trap();
  for (int index = 0; index < table.playerCount; ++index) {
    if (table.records[index].bbsName.view().size() != NameField::kWidth) __builtin_trap();
    if (table.records[index].playerName.view().find('\n') != std::string_view::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
