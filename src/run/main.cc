// kvscorer: scores an inter-BBS league from the ranking bulletins of its game.
#include <new>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/interruptions.h"
#include "run/scoring_run.h"

// The program's own terminate handler, in place of the C++ runtime's default one, which
// brings a symbol demangler of some 40 KB into the program only to name the exception in its
// message. The one exception that a run can meet is running out of memory; where it cannot
// be caught in main (a destructor, a function that may not throw), the run still removes its
// temporary files and says why it ended, rather than aborting.
namespace __gnu_cxx {
void __verbose_terminate_handler() {  // NOLINT(bugprone-reserved-identifier)
  kvscorer::endForWantOfMemory();
}
}  // namespace __gnu_cxx

int main(int argc, char** argv) {
  kvscorer::installInterruptionHandlers();
  kvscorer::Console console = kvscorer::Console::forProcess();
  try {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return kvscorer::scoringRun(arguments, console, kvscorer::realFileSystem(),
                                kvscorer::systemClock());
  } catch (const std::bad_alloc&) {
    // The bulletins being written were removed on the way out; the previous ones stay.
    kvscorer::endForWantOfMemory();
  }
}
