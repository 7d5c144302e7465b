// kvscorer: scores an inter-BBS league from the ranking bulletins of its game.
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "run/run_context.h"
#include "run/scoring_run.h"

int main(int argc, char** argv) {
  kvscorer::Console console = kvscorer::Console::forProcess();
  // The standings table is large for a stack frame; it lives as long as the run.
  auto context = std::make_unique<kvscorer::RunContext>(console, kvscorer::realFileSystem(),
                                                        kvscorer::systemClock());
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return kvscorer::scoringRun(arguments, *context);
}
