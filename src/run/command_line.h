// The command line of the scorer: one optional argument, the configuration file; or, as the
// first argument exactly, one of the options. Every other argument is a configuration path,
// as it has always been, so that a nightly job that works today keeps working.
#pragma once

#include <string>
#include <vector>

namespace kvscorer {

// The configuration file used when no argument names one.
inline constexpr const char* kDefaultConfigurationPath = "KVSCORER.CFG";

enum class Mode {
  kRun,
  kCheck,    // --check [CONFIG]: a whole run that replaces and creates nothing
  kVersion,  // --version
  kHelp,     // --help, -h
};

struct CommandLine {
  Mode mode = Mode::kRun;
  // Of the argument, the first 120 characters, as the DOS program took them.
  std::string configurationPath = kDefaultConfigurationPath;
};

// Reads the arguments, the program name not included.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --help writes.
extern const char* const kUsageText;

}  // namespace kvscorer
