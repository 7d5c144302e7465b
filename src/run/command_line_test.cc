/*
 * These tests pin down how argument lists become a CommandLine and what a whole scoring run then
 * prints and returns. Table rows go through parseCommandLine, whose fields are compared one by
 * one, and the same raw arguments are handed to scoringRun with a captured console, the host's
 * file system and a pinned clock. Standard output, standard error and exit status are compared
 * exactly, so a change to the wording of a message has to be made here too. The last test holds
 * the usage text against the options and statuses that it has to name.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "run/scoring_run.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

// The path is the one left after parsing, so a name that was cut appears cut in the message as
// well.
std::string missing(const std::string& path) {
  return "Cannot open config file (" + path + "): No such file or directory.\n";
}

// Takes the whole argument as it was typed, its "=" and value included: "--check=KV.CFG" is
// reported in full, not as "--check".
std::string unknown(const std::string& option) {
  return "kvscorer: unknown option '" + option + "'\nTry 'kvscorer --help' for more information.\n";
}

// Options stand anywhere, "--" ends them, the first operand is the configuration file and
// the others are ignored; anything else that stands as an option is a usage error, which
// reads and writes nothing, shows no banner and ends with status 2. A run or a check in a
// directory without the configuration file ends at it, with status 1.
TEST(CommandLine, ArgumentListsGiveTheirModeConfigurationAndStatus) {
  const struct {
    std::vector<std::string> arguments;
    // The highest mode given wins: "--version --help --check" goes from kVersion to kHelp and
    // stays there. An unknown option overrides even that, so "--help -x" is a usage error.
    Mode mode;
    // After a usage error this is the default even where an operand came first, as in "KV.CFG -x
    // --bogus --help": the parser returns a fresh CommandLine at the first bad option, which is
    // also why only "-x" is reported.
    std::string configurationPath;
    int status;
    std::string err;
  } cases[] = {
      {{}, Mode::kRun, "KVSCORER.CFG", 1, missing("KVSCORER.CFG")},
      {{"KV.CFG"}, Mode::kRun, "KV.CFG", 1, missing("KV.CFG")},
      {{"KV.CFG", "7"}, Mode::kRun, "KV.CFG", 1, missing("KV.CFG")},  // a node number
      {{std::string(130, 'c')},
       Mode::kRun,
       std::string(120, 'c'),
       1,
       missing(std::string(120, 'c'))},
      {{""}, Mode::kRun, "", 1, missing("")},
      {{"-"}, Mode::kRun, "-", 1, missing("-")},
      {{"--check"}, Mode::kCheck, "KVSCORER.CFG", 1, missing("KVSCORER.CFG")},
      {{"--check", "KV.CFG", "7"}, Mode::kCheck, "KV.CFG", 1, missing("KV.CFG")},
      {{"KV.CFG", "--check"}, Mode::kCheck, "KV.CFG", 1, missing("KV.CFG")},
      {{"KV.CFG", "7", "--check"}, Mode::kCheck, "KV.CFG", 1, missing("KV.CFG")},
      {{"--version"}, Mode::kVersion, "KVSCORER.CFG", 0, ""},
      {{"KV.CFG", "--version"}, Mode::kVersion, "KV.CFG", 0, ""},
      {{"--check", "--version"}, Mode::kVersion, "KVSCORER.CFG", 0, ""},
      {{"--help"}, Mode::kHelp, "KVSCORER.CFG", 0, ""},
      {{"-h"}, Mode::kHelp, "KVSCORER.CFG", 0, ""},
      {{"KV.CFG", "-h"}, Mode::kHelp, "KV.CFG", 0, ""},
      {{"--version", "--help", "--check"}, Mode::kHelp, "KVSCORER.CFG", 0, ""},
      {{"--", "--check"}, Mode::kRun, "--check", 1, missing("--check")},
      {{"--check", "--", "-h", "--bogus"}, Mode::kCheck, "-h", 1, missing("-h")},
      {{"--", "--"}, Mode::kRun, "--", 1, missing("--")},
      {{"KV.CFG", "--", "-x"}, Mode::kRun, "KV.CFG", 1, missing("KV.CFG")},
      {{"--chek"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("--chek")},
      {{"-V"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("-V")},
      {{"--chec", "KV.CFG"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("--chec")},
      {{"--Version"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("--Version")},
      {{"--check=KV.CFG"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("--check=KV.CFG")},
      {{"--version=1"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("--version=1")},
      {{"--help=all"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("--help=all")},
      {{"--help", "-x"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("-x")},
      {{"KV.CFG", "-x", "--bogus", "--help"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("-x")},
      {{"-x", "--"}, Mode::kUsageError, "KVSCORER.CFG", 2, unknown("-x")},
  };
  // The default and the relative names in the table resolve against the current directory, so the
  // test moves into an empty one; a KVSCORER.CFG lying where the tests were started would
  // otherwise be opened and change the expected status 1.
  testing::ScratchDirectory directory;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory.path());
  for (const auto& c : cases) {
    std::string shown;
    // The quotes keep an empty argument visible in a failure's trace: a list of one empty string
    // shows as '' while an empty list shows nothing.
    for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
    SCOPED_TRACE(shown);
    CommandLine commandLine = parseCommandLine(c.arguments);
    EXPECT_EQ(commandLine.mode, c.mode);
    EXPECT_EQ(commandLine.configurationPath, c.configurationPath);

    // A new console for each row, so that the texts compared below hold the output of this row
    // alone.
    testing::CapturedConsole console;
    testing::PinnedClock clock(testing::kExampleTime);
    EXPECT_EQ(scoringRun(c.arguments, console.console(), testing::hostFileSystem(), clock),
              c.status);
    EXPECT_EQ(console.err(), c.err);
    std::string out;
    // A run and a check show the banner before they fail on the configuration file, so the banner
    // is expected together with the error. A usage error matches no branch and leaves the expected
    // output empty.
    if (c.mode == Mode::kRun || c.mode == Mode::kCheck) {
      out = "\nKelvaran Scorer 1.0 by Vozavor Zodod\n";
    } else if (c.mode == Mode::kVersion) {
      out = "kvscorer 1.0\n";
    } else if (c.mode == Mode::kHelp) {
      out = kUsageText;
    }
    EXPECT_EQ(console.out(), out);
    EXPECT_TRUE(testing::fileNames(directory.path()).empty());
  }
  // Expectations that fail do not leave the function, so the loop still gets here. The old
  // directory is restored before the scratch directory's destructor runs at the end of the scope.
  std::filesystem::current_path(before);
}

// --version and --help write their text to standard output and end with status 0, a usage
// error its message to standard error with status 2: no banner and no screen control, not
// even on a terminal, and nothing read or written.
TEST(CommandLine, VersionHelpAndUsageErrorsWriteTheirTextOnly) {
  const struct {
    const char* option;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"--version", 0, "kvscorer 1.0\n", ""},
      {"--help", 0, kUsageText, ""},
      {"-h", 0, kUsageText, ""},
      {"--chek", 2, "", unknown("--chek")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    testing::ScratchDirectory directory;
    testing::CapturedConsole terminal(true);
    testing::PinnedClock clock(testing::kExampleTime);
    EXPECT_EQ(scoringRun({c.option}, terminal.console(), testing::hostFileSystem(), clock),
              c.status);
    // The comparison is of the whole output, so a single control sequence before or after the text
    // would fail it.
    EXPECT_EQ(terminal.out(), c.out);
    EXPECT_EQ(terminal.err(), c.err);
    EXPECT_TRUE(testing::fileNames(directory.path()).empty());
  }
}

// The usage text ends with where the manual and the examples are, as this build installs
// them.
// The files of the standings for the web: "--json FILE" and "--html FILE" anywhere, or with
// "=", the argument after the option being the file whatever it is; the last one given
// counts. An option without its file, or with an empty one, is a usage error.
TEST(CommandLine, FileOptionsTakeTheirFileWhateverItIs) {
  // Without a final newline, which is added where the whole message is put together below.
  const std::string tryHelp = "\nTry 'kvscorer --help' for more information.";
  const struct {
    std::vector<std::string> arguments;
    std::string json;
    std::string html;
    std::string configurationPath;
    // Empty for a row that parses; otherwise the bare message, without the "kvscorer: " that the
    // run puts before it. In such a row the paths are expected empty and the configuration is the
    // default, although "KV.CFG --html" had already given an operand.
    std::string usageError;
    // Has a default so that rows without an archive can leave it out.
    std::string archive = "";
  } cases[] = {
      {{"--json", "a.json"}, "a.json", "", "KVSCORER.CFG", ""},
      {{"KV.CFG", "--html", "/var/www/index.html"}, "", "/var/www/index.html", "KV.CFG", ""},
      {{"--json=a.json", "--html=b.html", "KV.CFG"}, "a.json", "b.html", "KV.CFG", ""},
      {{"--html", "--check", "KV.CFG"}, "", "--check", "KV.CFG", ""},
      {{"--json", "-x"}, "-x", "", "KVSCORER.CFG", ""},
      {{"--json", "a", "--json", "b"}, "b", "", "KVSCORER.CFG", ""},
      {{"--json=x=y"}, "x=y", "", "KVSCORER.CFG", ""},
      {{"--", "--json", "a"}, "", "", "--json", ""},
      {{"--json"}, "", "", "KVSCORER.CFG", "option '--json' needs a file name"},
      {{"KV.CFG", "--html"}, "", "", "KVSCORER.CFG", "option '--html' needs a file name"},
      {{"--json="}, "", "", "KVSCORER.CFG", "option '--json' needs a file name"},
      {{"--html", ""}, "", "", "KVSCORER.CFG", "option '--html' needs a file name"},
      {{"--jsonx=a"}, "", "", "KVSCORER.CFG", "unknown option '--jsonx=a'"},
      {{"--check=a"}, "", "", "KVSCORER.CFG", "unknown option '--check=a'"},
      {{"--archive", "nights", "KV.CFG"}, "", "", "KV.CFG", "", "nights"},
      {{"KV.CFG", "--archive=/var/www/league/nights", "--html", "/var/www/league/index.html"},
       "",
       "/var/www/league/index.html",
       "KV.CFG",
       "",
       "/var/www/league/nights"},
      {{"--archive", "--json"}, "", "", "KVSCORER.CFG", "", "--json"},
      {{"--archive"}, "", "", "KVSCORER.CFG", "option '--archive' needs a directory"},
      {{"--archive="}, "", "", "KVSCORER.CFG", "option '--archive' needs a directory"},
      {{"--archive", "", "KV.CFG"}, "", "", "KVSCORER.CFG", "option '--archive' needs a directory"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "'" + argument + "' ";
    SCOPED_TRACE(shown);
    CommandLine commandLine = parseCommandLine(c.arguments);
    // No row expects kCheck: in "--html --check KV.CFG" the second argument is taken as the file
    // name, so the mode stays kRun.
    EXPECT_EQ(commandLine.mode, c.usageError.empty() ? Mode::kRun : Mode::kUsageError);
    EXPECT_EQ(commandLine.usageError, c.usageError);
    EXPECT_EQ(commandLine.jsonPath, c.json);
    EXPECT_EQ(commandLine.htmlPath, c.html);
    EXPECT_EQ(commandLine.archivePath, c.archive);
    EXPECT_EQ(commandLine.configurationPath, c.configurationPath);
    // Only the rows with a usage error go on to a run, which ends before it opens a configuration
    // file; the others are compared as parsed, and their paths are never written to.
    if (!c.usageError.empty()) {
      testing::CapturedConsole console;
      testing::PinnedClock clock(testing::kExampleTime);
      EXPECT_EQ(scoringRun(c.arguments, console.console(), testing::hostFileSystem(), clock), 2);
      EXPECT_EQ(console.err(), "kvscorer: " + c.usageError + tryHelp + "\n");
      EXPECT_EQ(console.out(), "");
    }
  }
}

TEST(CommandLine, UsageTextNamesTheOptionsTheExitStatusAndTheExamples) {
  const std::string usage = kUsageText;
  EXPECT_TRUE(usage.starts_with("Usage: kvscorer"));
  // The two spaces in "--  " matter: a bare "--" would be found inside "--check", while this finds
  // only the entry for the argument that ends the options. Each part has to stand on one line of
  // the usage text, since a line break within it would keep it from being found.
  for (const char* part : {"--check", "--version", "--help", "-h", "--  ", "--json FILE",
                           "--html FILE", "--archive DIR", "KVSCORER.CFG", "Exit status: 0",
                           "1 at the first failure", "2 for a usage error"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // The directory is joined in as a string literal at compile time, so the ending is checked
  // against the path that this build was configured with.
  EXPECT_TRUE(
      usage.ends_with("not take the standings.\n\nSee man kvscorer, and the examples "
                      "in " KVSCORER_EXAMPLES_DIRECTORY ".\n"))
      << usage;
}

}  // namespace
}  // namespace kvscorer
