// The scoring run: the program's whole control flow. It shows the banner, loads the
// configuration and runs the fourteen stages of the system pass and the player pass in
// their fixed order over one standings table, stopping at the first stage that fails.
#pragma once

#include <string>
#include <vector>

namespace kvscorer {

struct RunContext;

// Shown in the console banner and in the first line of every bulletin.
inline constexpr const char* kVersionText = "1.0";

// The configuration file used when no argument names one.
inline constexpr const char* kDefaultConfigurationPath = "KVSCORER.CFG";

// Runs the scorer with the command-line `arguments` (the program name not included) and
// returns the exit status: 0 when every stage succeeded, 1 after the first that failed.
int scoringRun(const std::vector<std::string>& arguments, RunContext& context);

}  // namespace kvscorer
