// The program killed at any moment of a full-scale run, and twenty runs at once over one
// data directory: every bulletin in the directory is then either the previous one or a
// whole new one, never a truncated or mixed file, and the two forms of a bulletin always
// come from one run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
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

// Starts the program in `directory`, with `arguments`, every signal at its default action and
// none held, as a nightly job starts it, no core dump, and a file size limit of
// `fileSizeLimit` bytes where one is given.
pid_t startScorer(const fs::path& directory, rlim_t fileSizeLimit = RLIM_INFINITY,
                  const std::vector<std::string>& arguments = {}) {
  const std::string binary = testing::scorerBinary();
  pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    ::dup2(quiet, STDERR_FILENO);
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    struct rlimit fileSize = {fileSizeLimit, fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

// Every signal whose default action ends the process, but SIGKILL and SIGSTOP, the faults of a
// program (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT), SIGPIPE, which a run ignores,
// and SIGXFSZ, which it ignores too.
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,   SIGTERM,
                              SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,  SIGSTKFLT, SIGPWR};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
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

// Ended at any moment by any signal whose default action ends it, a run removes its temporary
// files and ends by that same signal; and since the signals are held back while a pair goes
// into place, the two forms of a bulletin still come from one run.
TEST_F(FullLeague, SignalledRunRemovesItsTemporaryFilesAndEndsByTheSignal) {
  for (int signal : endingSignals()) {
    int signalled = 0;
    constexpr int kSignals = 10;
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
    EXPECT_GT(signalled, 0) << "no run was signalled before it ended, signal " << signal;
  }
}

// A file size limit (ulimit -f) makes the write that passes it fail: the run says so, and
// replaces nothing, rather than being ended by SIGXFSZ with its temporary files left behind.
TEST_F(FullLeague, FileSizeLimitFailsTheWriteThatPassesIt) {
  const fs::path err = scratch.path() / "err.log";
  pid_t child = ::fork();
  if (child == 0) {
    int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(errors, STDERR_FILENO);
    ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
    struct rlimit limit = {64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string binary = testing::scorerBinary();
    if (::chdir(league.c_str()) != 0) ::_exit(127);
    ::signal(SIGXFSZ, SIG_DFL);
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = waitFor(child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(err), "Cannot write ./KVSCORES.ANS: File too large.\n");
  EXPECT_EQ(bulletinsOf(league), previous);
  EXPECT_EQ(leftoversIn(league), std::vector<std::string>{});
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

// A file of the archive, or of the web, without the instant of its run: the footer of a
// bulletin, the JSON file's "generated", the page's <time> and the date of its description.
std::string withoutItsInstant(std::string text) {
  text = timeless(std::move(text));
  auto blank = [&](const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      at += from.size();
      const std::size_t end = text.find(to, at);
      if (end == std::string::npos) break;
      for (std::size_t i = at; i < end; ++i) {
        if (text[i] >= '0' && text[i] <= '9') text[i] = '#';
      }
      at = end;
    }
  };
  blank("\"generated\": \"", "\"");
  blank("<time datetime=\"", "</time>");
  blank("content=\"Standings of ", "\"");
  return text;
}

// Everything under `top` by its path below it, each file without the instant of its run; the
// leftovers of a run (*.tmp, *.old) apart.
std::map<std::string, std::string> archiveOf(const fs::path& top,
                                             std::vector<fs::path>* leftovers = nullptr) {
  std::map<std::string, std::string> files;
  for (auto& entry : fs::recursive_directory_iterator(top)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "KVSCORER.LCK") continue;
    if (name.ends_with(".tmp") || name.ends_with(".old")) {
      if (leftovers != nullptr) leftovers->push_back(entry.path());
      continue;
    }
    files[fs::relative(entry.path(), top).string()] = withoutItsInstant(readFile(entry.path()));
  }
  return files;
}

// Killed at any moment of a full-scale run that keeps its first night in an empty archive, a
// run leaves each file of the archive whole as a run writes it, or absent; the next run over
// the league removes what the killed runs left in the archive (in the archive itself and in
// tonight's night) once it is more than ten minutes old.
TEST_F(FullLeague, KilledRunLeavesEveryFileOfTheArchiveWholeOrAbsent) {
  const fs::path nights = scratch.path() / "nights";
  const std::vector<std::string> arguments = {"--archive", "../nights"};
  fs::create_directory(nights);
  const auto archived = [&] {
    fs::path copy = scratch.path() / "archived";
    fs::create_directories(copy / "league");
    fs::create_directories(copy / "nights");
    testing::copyFiles(league, copy / "league");
    EXPECT_EQ(waitFor(startScorer(copy / "league", RLIM_INFINITY, arguments)), 0);
    return archiveOf(copy / "nights");
  }();
  ASSERT_EQ(archived.size(), 4u + 6u);
  auto reset = [&] {
    for (const fs::path& entry : fs::directory_iterator(nights)) fs::remove_all(entry);
    for (const auto& [name, bytes] : previous) testing::writeFile(league / name, bytes);
  };
  std::set<std::size_t> sizes;
  std::vector<fs::path> left;
  constexpr int kKills = 150;
  for (int kill = 0; kill < kKills || (left.empty() && kill < 3 * kKills); ++kill) {
    pid_t child = startScorer(league, RLIM_INFINITY, arguments);
    std::this_thread::sleep_for(runTime * 4 * (kill % 50) / 49);
    ::kill(child, SIGKILL);
    waitFor(child);
    std::vector<fs::path> leftovers;
    const auto now = archiveOf(nights, &leftovers);
    for (const auto& [path, bytes] : now) {
      EXPECT_TRUE(archived.count(path) != 0 && archived.at(path) == bytes)
          << path << " after kill " << kill;
    }
    sizes.insert(now.size());
    if (kill >= kKills && !leftovers.empty()) {
      left = leftovers;  // kept for the next run to remove
      break;
    }
    reset();
  }
  // The kills hit before the archive, within its night and after its index.
  EXPECT_TRUE(sizes.count(0) && sizes.count(archived.size())) << sizes.size();
  ASSERT_FALSE(left.empty()) << "no kill left a temporary file in the archive";
  for (const fs::path& path : left) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(11));
  }
  // The previous bulletins back, the archive as the kill left it.
  for (const auto& [name, bytes] : previous) testing::writeFile(league / name, bytes);
  EXPECT_EQ(waitFor(startScorer(league, RLIM_INFINITY, arguments)), 0);
  std::vector<fs::path> leftovers;
  const auto now = archiveOf(nights, &leftovers);
  EXPECT_EQ(now.size(), archived.size());
  for (const auto& [path, bytes] : now) {
    EXPECT_TRUE(archived.count(path) != 0 && archived.at(path) == bytes) << path;
  }
  EXPECT_EQ(leftovers, std::vector<fs::path>{});
}

TEST_F(FullLeague, TwentyRunsAtOnceLeaveWholeBulletinsOfOneRunEach) {
  // A run over the same game bulletins as the run before writes what that run wrote: so does
  // a run that reads the plain form that another run has just written, for it reads that
  // run's state file with it, as one pair (under the pair's lock where they do not match).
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
    for (const std::string& name : {std::string(form) + ".ANS", std::string(form) + ".TXT"}) {
      EXPECT_EQ(timeless(again.at(name)), timeless(fresh[name])) << name;
    }
    EXPECT_EQ(timeless(ansi), timeless(fresh[std::string(form) + ".ANS"])) << form;
    EXPECT_EQ(timeless(plain), timeless(fresh[std::string(form) + ".TXT"])) << form;
    EXPECT_EQ(footerTime(ansi), footerTime(plain)) << form;
  }
}

}  // namespace
}  // namespace kvscorer
