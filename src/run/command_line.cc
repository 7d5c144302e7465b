#include "run/command_line.h"

#include <algorithm>
#include <string_view>

#include "run/install_paths.h"

namespace kvscorer {
namespace {

constexpr std::size_t kConfigurationPathLimit = 120;

// Every option, by its exact name: a long option is never abbreviated, and none takes a
// value ("--check=X" is unknown). Of several options given, the one of the latest mode in
// the order of Mode wins. An option with a value (--name FILE, also --name=FILE) would get
// a column for the CommandLine member that it fills, taken from after its "=" or from the
// next argument.
struct Option {
  std::string_view name;
  Mode mode;
};

constexpr Option kOptions[] = {
    {"--check", Mode::kCheck},
    {"--version", Mode::kVersion},
    {"--help", Mode::kHelp},
    {"-h", Mode::kHelp},
};

const Option* findOption(std::string_view argument) {
  for (const Option& option : kOptions) {
    if (option.name == argument) return &option;
  }
  return nullptr;
}

// "-" alone names a file, as it always has.
bool standsAsAnOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

const char* const kUsageText =
    "Usage: kvscorer [--check] [CONFIG]\n"
    "       kvscorer --version | --help\n"
    "Scores an inter-BBS league: reads the ranking bulletins that its game wrote into the\n"
    "data directory of the configuration file, and writes there the overall ranking\n"
    "bulletins of its systems (KVSCORES.ANS, KVSCORES.TXT) and players (KVPLAYER.ANS,\n"
    "KVPLAYER.TXT).\n"
    "\n"
    "  CONFIG       the configuration file; by default KVSCORER.CFG in the current directory\n"
    "  --check      read, score and order everything, but replace and create nothing\n"
    "  --version    show the version and end\n"
    "  -h, --help   show this text and end\n"
    "  --           end the options: no argument after it is an option\n"
    "Options may stand before or after CONFIG.\n"
    "\n"
    "Exit status: 0 when both bulletins were written (with --check: could be written);\n"
    "1 at the first failure, whose message is on standard error; 2 for an unknown "
    "option.\n" KVSCORER_EXAMPLES_LINE;

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine commandLine;
  const std::string* configuration = nullptr;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && standsAsAnOption(argument)) {
      const Option* option = findOption(argument);
      if (option == nullptr) {
        CommandLine usageError;
        usageError.mode = Mode::kUsageError;
        usageError.unknownOption = argument;
        return usageError;
      }
      commandLine.mode = std::max(commandLine.mode, option->mode);
    } else if (configuration == nullptr) {
      configuration = &argument;
    }
  }
  if (configuration != nullptr) {
    commandLine.configurationPath = configuration->substr(0, kConfigurationPathLimit);
  }
  return commandLine;
}

}  // namespace kvscorer
