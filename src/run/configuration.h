// The configuration file of a run.
//
// Six DOS text lines: data directory, league id, game kind, first-category weight, score
// weight, networth weight. Each line gives its own setting; of a line's text only the first
// 120, 4, 8, 4, 4 and 4 characters count and the rest of the line is dropped. Nothing is
// validated: a short or garbled file loads with empty texts and zero weights where lines
// are missing, and the loader warns of cut and missing lines. A weight is the leading
// number of its line, and the loader warns of one whose kept text is anything else than a
// whole number. The game kind resolves, once, the game and the description of both passes.
// Only the first 64 KiB of the file are ever read: a longer file whose six lines do not end
// within them is too large.
#pragma once

#include <string>
#include <vector>

#include "common/settings.h"
#include "common/status.h"
#include "platform/directory.h"
#include "platform/file_reader.h"

namespace kvscorer {

struct Configuration {
  Status status;  // fails when the file cannot be opened or read to its end
  Settings settings;
  // "Warning: line 3 of KVSCORER.CFG is cut to 8 characters.\n", in the order found.
  std::vector<std::string> warnings;
  // Who may change the file, for a run of the superuser to decide whether to take it.
  FileFacts facts;
  // The file could not be opened because the lookup refused a link on its way (the link
  // rule of the lookup), not because the system did.
  bool linkRefused = false;
  // A run of the superuser may not take it (trust/configuration_trust.h): nothing of it was
  // read, and the settings are empty.
  bool refused = false;
};

// Resolves, from the game kind of `settings`, its game and the description of both passes.
void resolveGameAndPasses(Settings& settings);

// Loads the configuration file `path`, found from `from` (the current directory). For a run of
// the `superuser`, the file is judged on what its opening told before any byte is read.
Configuration loadConfiguration(FileReader& reader, const Directory& from, const std::string& path,
                                bool superuser = false);

}  // namespace kvscorer
