// The console of a process on POSIX systems: a terminal takes SGR sequences.
#include <unistd.h>

#include "platform/console.h"

namespace kvscorer {

Console Console::forProcess() {
  return Console(stdout, stderr, ::isatty(STDOUT_FILENO) == 1);
}

}  // namespace kvscorer
