// The command line of the scorer, in the GNU manner: the options (--check, --version, --help
// and -h, --json FILE, --html FILE and --archive DIR, also --json=FILE, --html=FILE and
// --archive=DIR) may stand anywhere,
// "--" ends them, and the first operand is the configuration file. Further operands are
// ignored, as they always have been, so that a BBS event scheduler may append a node number.
// Any other argument that begins with "-" before "--" is a usage error ("-" alone is an
// operand), and so is an option of a file without its file.
#pragma once

#include <string>
#include <vector>

namespace kvscorer {

// The configuration file used when no operand names one.
inline constexpr const char* kDefaultConfigurationPath = "KVSCORER.CFG";

// In the order of precedence where several options are given: --help wins, then --version,
// then --check.
enum class Mode {
  kRun,
  kCheck,       // --check: a whole run that replaces and creates nothing
  kVersion,     // --version
  kHelp,        // --help, -h
  kUsageError,  // an unknown option, or a file option without its file: nothing is read
};

struct CommandLine {
  Mode mode = Mode::kRun;
  // Of the first operand, the first 120 characters: a longer path is cut, not refused, so
  // that a nightly job that names a longer one keeps working.
  std::string configurationPath = kDefaultConfigurationPath;
  // The files of the standings for the web, where the options ask for them: "" for none.
  std::string jsonPath;
  std::string htmlPath;
  // The directory of the archive of nights (--archive DIR): "" for none.
  std::string archivePath;
  // With kUsageError: what is wrong, as the message's first line says it: "unknown option
  // '-x'", "option '--json' needs a file name", "option '--archive' needs a directory".
  std::string usageError;
};

// Reads the arguments, the program name not included.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --help writes.
extern const char* const kUsageText;

}  // namespace kvscorer
