#include "run/command_line.h"

namespace kvscorer {
namespace {
constexpr std::size_t kConfigurationPathLimit = 120;
}  // namespace

const char* const kUsageText =
    "Usage: kvscorer [CONFIG]\n"
    "       kvscorer --check [CONFIG]\n"
    "Scores an inter-BBS league: reads the ranking bulletins that its game wrote into the\n"
    "data directory of the configuration file, and writes there the overall ranking\n"
    "bulletins of its systems (KVSCORES.ANS, KVSCORES.TXT) and players (KVPLAYER.ANS,\n"
    "KVPLAYER.TXT).\n"
    "\n"
    "  CONFIG       the configuration file; by default KVSCORER.CFG in the current directory\n"
    "  --check      read, score and order everything, but replace and create nothing\n"
    "  --version    show the version and end\n"
    "  -h, --help   show this text and end\n"
    "\n"
    "Exit status: 0 when both bulletins were written (with --check: could be written);\n"
    "1 at the first failure, whose message is on standard error.\n";

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine commandLine;
  std::size_t path = 0;
  if (!arguments.empty()) {
    const std::string& first = arguments[0];
    if (first == "--version") {
      commandLine.mode = Mode::kVersion;
    } else if (first == "--help" || first == "-h") {
      commandLine.mode = Mode::kHelp;
    } else if (first == "--check") {
      commandLine.mode = Mode::kCheck;
      path = 1;
    }
  }
  if (commandLine.mode != Mode::kVersion && commandLine.mode != Mode::kHelp &&
      arguments.size() > path) {
    commandLine.configurationPath = arguments[path].substr(0, kConfigurationPathLimit);
  }
  return commandLine;
}

}  // namespace kvscorer
