#include "run/command_line.h"

#include <gtest/gtest.h>

#include "run/scoring_run.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

// Only an exact first argument is an option; every other argument is a configuration path,
// as it has always been.
TEST(CommandLine, OnlyAnExactFirstArgumentIsAnOption) {
  const struct {
    std::vector<std::string> arguments;
    Mode mode;
    std::string configurationPath;
  } cases[] = {
      {{}, Mode::kRun, "KVSCORER.CFG"},
      {{"/srv/league/KV.CFG", "more"}, Mode::kRun, "/srv/league/KV.CFG"},
      {{std::string(130, 'c')}, Mode::kRun, std::string(120, 'c')},
      {{"--version"}, Mode::kVersion, "KVSCORER.CFG"},
      {{"--version", "KV.CFG"}, Mode::kVersion, "KVSCORER.CFG"},
      {{"--help"}, Mode::kHelp, "KVSCORER.CFG"},
      {{"-h"}, Mode::kHelp, "KVSCORER.CFG"},
      {{"--check"}, Mode::kCheck, "KVSCORER.CFG"},
      {{"--check", "KV.CFG", "more"}, Mode::kCheck, "KV.CFG"},
      {{"--Version"}, Mode::kRun, "--Version"},
      {{"--check=KV.CFG"}, Mode::kRun, "--check=KV.CFG"},
      {{"-v"}, Mode::kRun, "-v"},
      {{"KV.CFG", "--help"}, Mode::kRun, "KV.CFG"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    CommandLine commandLine = parseCommandLine(c.arguments);
    EXPECT_EQ(commandLine.mode, c.mode);
    EXPECT_EQ(commandLine.configurationPath, c.configurationPath);
  }
}

// --version and --help write their text to standard output and end with status 0: no
// banner and no screen control, not even on a terminal, and nothing read or written.
TEST(CommandLine, VersionAndHelpWriteTheirTextOnly) {
  const struct {
    const char* option;
    std::string out;
  } cases[] = {
      {"--version", "kvscorer 1.0\n"},
      {"--help", kUsageText},
      {"-h", kUsageText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    testing::ScratchDirectory directory;
    testing::CapturedConsole terminal(true);
    testing::PinnedClock clock(testing::kExampleTime);
    EXPECT_EQ(scoringRun({c.option}, terminal.console(), testing::hostFileSystem(), clock), 0);
    EXPECT_EQ(terminal.out(), c.out);
    EXPECT_EQ(terminal.err(), "");
    EXPECT_TRUE(testing::fileNames(directory.path()).empty());
  }
}

TEST(CommandLine, UsageTextNamesTheOptionsTheDefaultFileAndTheExitStatus) {
  const std::string usage = kUsageText;
  EXPECT_TRUE(usage.starts_with("Usage: kvscorer"));
  for (const char* part : {"--check", "--version", "--help", "KVSCORER.CFG", "Exit status: 0",
                           "1 at the first failure"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace kvscorer
