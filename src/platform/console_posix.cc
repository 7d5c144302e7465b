// The console of a process on POSIX systems: a terminal takes SGR sequences, and a stream
// that systemd connected to the journal takes the priority of each line.
#include <unistd.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/journal_stream.h"

namespace kvscorer {

Console Console::forProcess() {
  return Console(stdout, stderr, ::isatty(STDOUT_FILENO) == 1, journalStreams());
}

Console& Console::discarding() {
  static std::FILE* nowhere = std::fopen("/dev/null", "w");
  static Console console(nowhere, nowhere, false);
  return console;
}

}  // namespace kvscorer
