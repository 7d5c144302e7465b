// The program killed at any moment of a full-scale run, and twenty runs at once over one
// data directory: every bulletin in the directory is then either the previous one or a
// whole new one, never a truncated or mixed file, and the two forms of a bulletin always
// come from one run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "testing/league_generator.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchDirectory;

const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};

pid_t startScorer(const fs::path& directory) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::execl(KVSCORER_BINARY, KVSCORER_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

int waitFor(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A bulletin with the date and time of its footer blanked out.
std::string timeless(std::string text) {
  std::size_t at = text.find("generated on ");
  if (at != std::string::npos) text.replace(at + 13, 22, 22, '#');
  return text;
}

std::string footerTime(const std::string& text) {
  std::size_t at = text.find("generated on ");
  return at == std::string::npos ? "" : text.substr(at + 13, 22);
}

std::map<std::string, std::string> bulletinsOf(const fs::path& directory) {
  std::map<std::string, std::string> bulletins;
  for (const char* name : kBulletins) bulletins[name] = readFile(directory / name);
  return bulletins;
}

// A full-scale league whose previous run left its four bulletins, with this week's game
// bulletins in place.
class FullLeague : public ::testing::Test {
 protected:
  FullLeague() : league(scratch.path() / "league"), reference(scratch.path() / "reference") {
    fs::create_directory(league);
    testing::writeLeague(league, {.seed = 1}, ".");
    EXPECT_EQ(waitFor(startScorer(league)), 0);
    previous = bulletinsOf(league);
    testing::writeLeague(league, {.seed = 2}, ".");
    fs::create_directory(reference);
    // The slowest of three runs: the disk's syncs vary from run to run.
    fs::path timing = scratch.path() / "timing";
    fs::create_directory(timing);
    runTime = std::chrono::steady_clock::duration::zero();
    for (int run = 0; run < 3; ++run) {
      testing::copyFiles(league, timing);
      auto started = std::chrono::steady_clock::now();
      EXPECT_EQ(waitFor(startScorer(timing)), 0);
      runTime = std::max(runTime, std::chrono::steady_clock::now() - started);
    }
    testing::copyFiles(league, reference);
    EXPECT_EQ(waitFor(startScorer(reference)), 0);
    fresh = bulletinsOf(reference);
  }

  ScratchDirectory scratch;
  fs::path league;
  fs::path reference;
  std::map<std::string, std::string> previous;
  std::map<std::string, std::string> fresh;
  std::chrono::steady_clock::duration runTime;
};

TEST_F(FullLeague, KilledRunLeavesEveryBulletinWholeAndUnmixed) {
  const auto inputs = testing::fileNames(league);
  std::set<std::string> seen;
  constexpr int kKills = 150;
  for (int kill = 0; kill < kKills; ++kill) {
    // Spread the kills from the start of the run to well past its usual end.
    auto delay = runTime * 3 * (kill % 50) / 49;
    pid_t child = startScorer(league);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    waitFor(child);
    for (const char* name : kBulletins) {
      const std::string now = readFile(league / name);
      bool isPrevious = now == previous[name];
      bool isFresh = timeless(now) == timeless(fresh[name]);
      EXPECT_TRUE(isPrevious || isFresh) << name << " after a kill at " << kill;
      seen.insert(std::string(name) + (isPrevious ? " previous" : " fresh"));
    }
    // Put the previous run back; a killed run may leave its temporary files.
    for (const auto& [name, bytes] : previous) testing::writeFile(league / name, bytes);
    for (const std::string& name : testing::fileNames(league)) {
      if (std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
        EXPECT_TRUE(name.ends_with(".tmp") || name.ends_with(".old")) << name;
        fs::remove(league / name);
      }
    }
  }
  // The kills hit before, within and after the replacement of the bulletins.
  EXPECT_TRUE(seen.count("KVSCORES.TXT previous") && seen.count("KVPLAYER.TXT fresh"));
}

std::vector<std::string> leftoversIn(const fs::path& directory) {
  std::vector<std::string> found;
  for (const std::string& name : testing::fileNames(directory)) {
    if (name.ends_with(".tmp") || name.ends_with(".old")) found.push_back(name);
  }
  return found;
}

// Ended by a termination, interruption or hang-up signal at any moment, a run removes its
// temporary files and ends by that same signal; and since the signals are held back while a
// pair goes into place, the two forms of a bulletin still come from one run.
TEST_F(FullLeague, SignalledRunRemovesItsTemporaryFilesAndEndsByTheSignal) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    int signalled = 0;
    constexpr int kSignals = 25;
    for (int attempt = 0; attempt < kSignals; ++attempt) {
      SCOPED_TRACE("signal " + std::to_string(signal) + ", attempt " + std::to_string(attempt));
      pid_t child = startScorer(league);
      std::this_thread::sleep_for(runTime * 3 * attempt / (2 * (kSignals - 1)));
      ::kill(child, signal);
      int status = waitFor(child);
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
        ++signalled;
      } else {
        EXPECT_EQ(WEXITSTATUS(status), 0);  // it was done before the signal came
      }
      EXPECT_EQ(leftoversIn(league), std::vector<std::string>{});
      for (const char* form : {"KVSCORES", "KVPLAYER"}) {
        const std::string ansi = std::string(form) + ".ANS";
        const std::string plain = std::string(form) + ".TXT";
        bool bothPrevious = readFile(league / ansi) == previous[ansi] &&
                            readFile(league / plain) == previous[plain];
        bool bothFresh = timeless(readFile(league / ansi)) == timeless(fresh[ansi]) &&
                         timeless(readFile(league / plain)) == timeless(fresh[plain]);
        EXPECT_TRUE(bothPrevious || bothFresh) << form;
      }
      for (const auto& [name, bytes] : previous) testing::writeFile(league / name, bytes);
    }
    EXPECT_GT(signalled, 0) << "no run was signalled before it ended";
  }
}

// A run killed outright cannot clean up after itself; the next run over the directory
// removes what it left once it is more than ten minutes old.
TEST_F(FullLeague, NextRunRemovesTheLeftoversOfAKilledRun) {
  std::vector<std::string> left;
  for (int kill = 0; kill < 200 && left.empty(); ++kill) {
    pid_t child = startScorer(league);
    std::this_thread::sleep_for(runTime * (kill % 40) / 40);
    ::kill(child, SIGKILL);
    waitFor(child);
    left = leftoversIn(league);
  }
  ASSERT_FALSE(left.empty()) << "no kill left a temporary file";
  for (const std::string& name : left) {
    fs::last_write_time(league / name, fs::file_time_type::clock::now() - std::chrono::minutes(11));
  }
  EXPECT_EQ(waitFor(startScorer(league)), 0);
  EXPECT_EQ(leftoversIn(league), std::vector<std::string>{});
}

TEST_F(FullLeague, TwentyRunsAtOnceLeaveWholeBulletinsOfOneRunEach) {
  // The run that reads a bulletin that another run has just written shows this week's ranks
  // as previous ranks: a bulletin is then that of a second run in a row.
  fs::path second = scratch.path() / "second";
  fs::create_directory(second);
  testing::copyFiles(reference, second);
  ASSERT_EQ(waitFor(startScorer(second)), 0);
  const auto again = bulletinsOf(second);

  std::vector<pid_t> runs;
  for (int run = 0; run < 20; ++run) runs.push_back(startScorer(league));
  for (pid_t run : runs) EXPECT_EQ(waitFor(run), 0);

  const auto inputs = testing::fileNames(reference);
  EXPECT_EQ(testing::fileNames(league), inputs);
  for (const char* form : {"KVSCORES", "KVPLAYER"}) {
    const std::string ansi = readFile(league / (std::string(form) + ".ANS"));
    const std::string plain = readFile(league / (std::string(form) + ".TXT"));
    bool first = timeless(ansi) == timeless(fresh[std::string(form) + ".ANS"]) &&
                 timeless(plain) == timeless(fresh[std::string(form) + ".TXT"]);
    bool secondInARow = timeless(ansi) == timeless(again.at(std::string(form) + ".ANS")) &&
                        timeless(plain) == timeless(again.at(std::string(form) + ".TXT"));
    EXPECT_TRUE(first || secondInARow) << form;
    EXPECT_EQ(footerTime(ansi), footerTime(plain)) << form;
  }
}

}  // namespace
}  // namespace kvscorer
