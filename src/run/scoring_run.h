// The scoring run: the program's whole control flow, and the only code that writes to the
// console. It reads the command line, shows the banner, loads the configuration and runs the
// system pass and then the player pass over one standings table, each reading its
// bulletins, scoring its entries and writing its ranking bulletin, and stops at the first
// step that fails. A check (--check) does all of it but write.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace kvscorer {

// Runs the scorer with the command-line `arguments` (the program name not included) and
// returns the exit status: 0 when both passes succeeded, 1 after the first failure, 2 for a
// usage error (an unknown option), which only standard error hears of.
int scoringRun(const std::vector<std::string>& arguments, Console& console, FileSystem& fileSystem,
               Clock& clock);

}  // namespace kvscorer
