#include "run/command_line.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "run/install_paths.h"

namespace kvscorer {
namespace {

constexpr std::size_t kConfigurationPathLimit = 120;

// Every option, by its exact name: a long option is never abbreviated. An option of a mode
// takes no value ("--check=X" is unknown); of several given, the one of the latest mode in
// the order of Mode wins. An option of a file takes it from after its "=" or, whatever it is,
// from the next argument; given twice, the last one counts.
struct Option {
  std::string_view name;
  Mode mode;
  std::string CommandLine::*file;    // the file it names; nullptr for an option of a mode
  const char* what = "a file name";  // what it takes, as its usage error names it
};

constexpr Option kOptions[] = {
    {"--check", Mode::kCheck, nullptr},
    {"--version", Mode::kVersion, nullptr},
    {"--help", Mode::kHelp, nullptr},
    {"-h", Mode::kHelp, nullptr},
    {"--json", Mode::kRun, &CommandLine::jsonPath},
    {"--html", Mode::kRun, &CommandLine::htmlPath},
    {"--archive", Mode::kRun, &CommandLine::archivePath, "a directory"},
};

const Option* findOption(std::string_view argument) {
  for (const Option& option : kOptions) {
    if (option.name == argument) return &option;
  }
  return nullptr;
}

// The option of a file that `argument` gives with its value ("--json=FILE"), and the value.
const Option* findOptionWithValue(std::string_view argument, std::string_view* value) {
  std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos) return nullptr;
  const Option* option = findOption(argument.substr(0, equals));
  if (option == nullptr || option->file == nullptr) return nullptr;
  *value = argument.substr(equals + 1);
  return option;
}

CommandLine usageError(std::string what) {
  CommandLine commandLine;
  commandLine.mode = Mode::kUsageError;
  commandLine.usageError = std::move(what);
  return commandLine;
}

// "-" alone names a file, as it always has.
bool standsAsAnOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

const char* const kUsageText =
    "Usage: kvscorer [--check] [--json FILE] [--html FILE] [--archive DIR] [CONFIG]\n"
    "       kvscorer --version | --help\n"
    "Scores an inter-BBS league: reads the ranking bulletins that its game wrote into the\n"
    "data directory of the configuration file, and writes there the overall ranking\n"
    "bulletins of its systems (KVSCORES.ANS, KVSCORES.TXT) and players (KVPLAYER.ANS,\n"
    "KVPLAYER.TXT).\n"
    "\n"
    "  CONFIG       the configuration file; by default KVSCORER.CFG in the current directory\n"
    "  --check      read, score and order everything, but replace and create nothing\n"
    "  --json FILE  also write the standings as JSON to FILE, after the bulletins\n"
    "  --html FILE  also write the standings as a web page to FILE, after the bulletins\n"
    "  --archive DIR\n"
    "               also keep the night in the archive DIR, in DIR/YYYY-MM-DD/, and its\n"
    "               index in DIR/index.html, after the standings\n"
    "  --version    show the version and end\n"
    "  -h, --help   show this text and end\n"
    "  --           end the options: no argument after it is an option\n"
    "Options may stand before or after CONFIG.\n"
    "\n"
    "Exit status: 0 when both bulletins were written (with --check: could be written);\n"
    "1 at the first failure, whose message is on standard error; 2 for a usage error: an\n"
    "unknown option, an option without its file or directory, or a FILE or DIR that may\n"
    "not take the standings.\n" KVSCORER_EXAMPLES_LINE;

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine commandLine;
  const std::string* configuration = nullptr;
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    std::string_view value;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && standsAsAnOption(argument)) {
      const Option* option = findOption(argument);
      if (option != nullptr && option->file != nullptr) {
        // An empty file name names no file.
        if (at + 1 == arguments.size() || arguments[at + 1].empty()) {
          return usageError("option '" + argument + "' needs " + option->what);
        }
        commandLine.*(option->file) = arguments[++at];
      } else if (option != nullptr) {
        commandLine.mode = std::max(commandLine.mode, option->mode);
      } else if ((option = findOptionWithValue(argument, &value)) != nullptr) {
        if (value.empty()) {
          return usageError("option '" + std::string(option->name) + "' needs " + option->what);
        }
        commandLine.*(option->file) = std::string(value);
      } else {
        return usageError("unknown option '" + argument + "'");
      }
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
