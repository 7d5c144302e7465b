// The files of the standings for the web never take the place of a file of the run: the real
// program, started by the README's cron line (its output appended to kvscorer.log), with
// --json and --html naming a file of the league, the lock file, a state file, the log itself
// or each other's file, or where the archive of nights keeps its own files, by paths that
// differ from the league's as text: through "." , in another case, through the data
// directory's owner's link. Each is a usage error, after
// which the league's files are as they were and the log holds every earlier night's lines.
// Where the test runs as root, the run is root's, and the league and the log that the user's
// own nightly jobs made are the BBS user's, so that the run acts as that user.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

constexpr uid_t kBbsUser = 65534;  // nobody: a user with a passwd entry, as the BBS's user has

const char kEarlierNights[] =
    "Kelvaran Scorer 1.0 by Vozavor Zodod\n   Determining scores for Hollow Kingdoms War League "
    "07\n(the night before)\n";

// A checksum of every file below `directory` but the log, by its path there.
std::map<std::string, std::size_t> checksums(const fs::path& directory) {
  std::map<std::string, std::size_t> sums;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = fs::relative(entry.path(), directory).string();
    if (name == "kvscorer.log") continue;
    sums[name] = entry.is_symlink() ? std::hash<std::string>()(fs::read_symlink(entry).string())
                                    : std::hash<std::string>()(readFile(entry.path()));
  }
  return sums;
}

// Runs the program in `job` as the README's cron line does: its standard output and standard
// error appended to kvscorer.log. Its exit status.
int runAsTheCronLineDoes(const fs::path& job, const std::vector<std::string>& arguments) {
  auto quoted = [](const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
  };
  std::string command =
      "cd " + quoted(job.string()) + " && timeout -s KILL 60 " + quoted(testing::scorerBinary());
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " >> kvscorer.log 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(StandingsCollisions, NoFileOfTheRunIsEverTakenForTheStandings) {
  const bool superuser = ::geteuid() == 0;
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string message;  // after "kvscorer: "
    bool needsTheSuperuser = false;
  } cases[] = {
      {"a bulletin that this first run makes, through \".\"",
       {"--html", "l/./KVSCORES.ANS"},
       "'l/./KVSCORES.ANS' is a file of the league, not a place for the standings"},
      {"the other game's first bulletin, which is not there",
       {"--html", "l/./BBSLAND.TXT"},
       "'l/./BBSLAND.TXT' is a file of the league, not a place for the standings"},
      {"a bulletin in another case",
       {"--html", "l/kvscores.ans"},
       "'l/kvscores.ans' is a file of the league, not a place for the standings"},
      {"the configuration in another case",
       {"--json", "kvscorer.cfg"},
       "'kvscorer.cfg' is a file of the league, not a place for the standings"},
      {"the lock file",
       {"--html", "l/KVSCORER.LCK"},
       "'l/KVSCORER.LCK' is a file of the league, not a place for the standings"},
      {"a state file",
       {"--json", "l/./KVPLAYER.PRV"},
       "'l/./KVPLAYER.PRV' is a file of the league, not a place for the standings"},
      {"the log that the run's output is appended to",
       {"--html", "/dev/stdout"},
       "'/dev/stdout' is where this run's output goes, not a place for the standings"},
      {"the log, as standard error",
       {"--json", "/dev/stderr"},
       "'/dev/stderr' is where this run's output goes, not a place for the standings"},
      {"the JSON file's place, as the page",
       {"--json", "x.json", "--html", "./x.json"},
       "--json and --html both name './x.json'"},
      {"a file of the league before the log",
       {"--json", "/dev/stderr", "--html", "l/KVSCORES.TXT"},
       "'l/KVSCORES.TXT' is a file of the league, not a place for the standings"},
      {"the log before both in one place",
       {"--json", "/dev/stdout", "--html", "/dev/stdout"},
       "'/dev/stdout' is where this run's output goes, not a place for the standings"},
      {"the archive of nights beside the page, in one directory",
       {"--archive", "w", "--html", "w/index.html"},
       "--archive and --html both name 'w/index.html'"},
      {"the JSON file where the archive's index of nights would stand, in another case",
       {"--json", "w/./INDEX.JSON", "--archive=w"},
       "--archive and --json both name 'w/./INDEX.JSON'"},
      {"a file of the league before the archive's place",
       {"--archive", "w", "--html", "w/index.html", "--json", "l/KVSCORES.TXT"},
       "'l/KVSCORES.TXT' is a file of the league, not a place for the standings"},
      {"the data directory's owner's link to a bulletin that this first run makes",
       {"--html", "p.html"},
       "'p.html' is a file of the league, not a place for the standings",
       true},
  };
  int ran = 0;
  int failed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsTheSuperuser && !superuser) {
      std::printf("skipped without the superuser: %s\n", c.what);
      continue;
    }
    // The job's directory, with the configuration and the log, and the league's data
    // directory l in it, before the league's first night of ANSI forms.
    ScratchDirectory scratch;
    const fs::path job = scratch.path() / "job";
    const fs::path data = job / "l";
    fs::create_directories(data);
    testing::copyFiles(testing::testdata("run/testdata/league-07/input"), data);
    writeFile(job / "KVSCORER.CFG", testing::dosLines({"l", "07", "BBOO", "3", "2", "1"}));
    fs::create_symlink("l/KVSCORES.ANS", job / "p.html");
    fs::create_directory(job / "w");  // an archive of nights, not used yet
    writeFile(job / "kvscorer.log", kEarlierNights);
    if (superuser) {
      for (const auto& entry : fs::recursive_directory_iterator(job)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kBbsUser, kBbsUser), 0);
      }
      ASSERT_EQ(::chown(job.c_str(), kBbsUser, kBbsUser), 0);
    }
    const auto before = checksums(job);
    ++ran;

    const int status = runAsTheCronLineDoes(job, c.options);

    const std::string log = readFile(job / "kvscorer.log");
    const std::string expected = std::string(kEarlierNights) + "kvscorer: " + c.message +
                                 "\nTry 'kvscorer --help' for more information.\n";
    const bool held = status == 2 && log == expected && checksums(job) == before;
    EXPECT_EQ(status, 2);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(checksums(job), before) << "a file of the league changed, or one was made";
    if (!held) {
      ++failed;
      std::printf("failed: %s (status %d)\n", c.what, status);
    }
  }
  std::printf("%d of %d cases failed\n", failed, ran);
}

}  // namespace
}  // namespace kvscorer
