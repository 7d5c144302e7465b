// Every bulletin reader, its ranking-line scan and its action, over the same bytes: the
// system pass's readers, then the player pass's, as a run calls them; and the same bytes as a
// state file, read by the previous standings and by its parser alone.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/pass_state.h"
#include "fuzz_support.h"
#include "input/game_bulletins.h"
#include "input/previous_standings.h"
#include "platform/file_system.h"
#include "run/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kvscorer;
  const auto& directory = fuzzing::scratchDirectory();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const char* const kNames[] = {"FIRST.TXT", "SCORE.TXT", "WORTH.TXT", "PREVIOUS.TXT",
                                "PREVIOUS.PRV"};
  // Every name gets the whole input, so one input reaches each reader as its own file.
  for (const char* name : kNames) fuzzing::writeFile(directory / name, bytes);
  FileSystem& files = realFileSystem();
  Directory opened = files.openDirectory(currentDirectory(LinkRule::kAny), directory.string(),
                                         LinkRule::kDataDirectory);
  Settings settings;
  resolveGameAndPasses(settings);
  auto table = std::make_unique<StandingsTable>();
  // A copy of each pass, so that the scratch names below replace the bulletin names without
  // touching the settings.
  for (PassDescription pass : {settings.systems, settings.players}) {
    pass.firstBulletin = kNames[0];
    pass.scoreBulletin = kNames[1];
    pass.networthBulletin = kNames[2];
    pass.previousStandings = kNames[3];
    // Both passes fill the one table; without this the checks below would see the system pass's
    // entries again in the player pass.
    clearTable(*table);
    Digest bulletins;
    readFirstBulletin(files, opened, pass, *table, &bulletins);
    readCategoryRanks(files, opened, pass, Category::kScore, *table, &bulletins);
    readCategoryRanks(files, opened, pass, Category::kNetworth, *table, &bulletins);
    // The input's own size is the limit given for the plain form, here and for the parser below.
    const PreviousStandings previous =
        readPreviousStandings(files, opened, {pass.previousStandings, kNames[4], size},
                              bulletins.value(), files.actingUser());
    applyPreviousStandings(previous.form.rows, *table);
    // The loop below indexes records by this count, so its range is checked first.
    if (table->count < 0 || table->count > kTableCapacity) __builtin_trap();
    for (int index = 0; index < table->count; ++index) {
      const StandingRecord& entry = table->records[index];
      // A line feed in a name would mean that a reader took the end of a line into the field.
      if (entry.name.view().find('\n') != std::string_view::npos) __builtin_trap();
      // Where a pass reads a second name, it must fill its field exactly, neither shorter nor
      // longer.
      if (pass.readsSecondName && entry.bbsName.view().size() != NameField::kWidth) {
        __builtin_trap();
      }
    }
  }
  files.closeDirectory(opened);
  // Most inputs are no state file and end here; in one that parses, the previous form is part of
  // the input and cannot be longer than it.
  if (const auto state = parseStateFile(bytes, "KVSCORES.TXT", size)) {
    if (state->previous.size() > size) __builtin_trap();
    plainFormOf(state->previous);
  }
  return 0;
}
