// What every stage of a run receives: the platform services, the settings that stage 1
// loads and every later stage only reads, and the standings table that both passes share.
#pragma once

#include "input/standings_table.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "run/configuration.h"

namespace kvscorer {

struct RunContext {
  RunContext(Console& runConsole, FileSystem& runFileSystem, Clock& runClock)
      : console(runConsole), fileSystem(runFileSystem), clock(runClock) {}

  Console& console;
  FileSystem& fileSystem;
  Clock& clock;
  Settings settings;
  StandingsTable table;
};

}  // namespace kvscorer
