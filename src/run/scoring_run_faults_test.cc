// Whole runs in which one call of the file seam fails. Where the call is one that a
// bulletin needs (a create, write, sync, close, copy or rename), the run says so and ends
// with status 1, the bulletin being written stays as the earlier run left it, and no
// temporary file is left behind. Where it is one that only keeps up the directory (the
// owner and mode of a new file, the clean-up of dead runs' leftovers), the run goes on as if
// it had worked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>

#include "run/scoring_run.h"
#include "testing/memory_file_system.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::FaultyFileSystem;
using testing::FileCall;
using testing::readFile;
using testing::testdata;
using testing::TestRun;

const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};
const std::string kExpected = "run/testdata/league-07/expected/";

// A process id that surely no longer runs: a child that has ended and been waited for.
long deadProcessId() {
  static const long processId = [] {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
  }();
  return processId;
}

// League 07, over a directory that holds an earlier run's four bulletins and two
// leftovers of a run killed an hour ago.
void layEarlierRun(const TestRun& run) {
  testing::copyFiles(testdata("run/testdata/league-07/input"), run.directory().path());
  run.write("KVSCORES.ANS", "\e[0mthe earlier system bulletin\r\n");
  run.write("KVPLAYER.ANS", "\e[0mthe earlier player bulletin\r\n");
  for (const char* leftover : {"KVSCORES.ANS", "KVPLAYER.TXT"}) {
    std::string name = leftover + ("." + std::to_string(deadProcessId()) + ".0.tmp");
    run.write(name, "half a bulletin");
    std::filesystem::last_write_time(
        run.file(name), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  run.configure("07", "BBOO", 3, 2, 1);
}

// Which of the four bulletins a path of the seam is about (temporary names begin with it).
std::string bulletinOf(const std::string& path) {
  std::string name = std::filesystem::path(path).filename();
  for (const char* bulletin : kBulletins) {
    if (name.rfind(bulletin, 0) == 0) return bulletin;
  }
  return "";
}

// Which of the two state files a path of the seam is about; "" for any other.
std::string stateFileOf(const std::string& path) {
  std::string name = std::filesystem::path(path).filename();
  for (const char* state : {"KVSCORES.PRV", "KVPLAYER.PRV"}) {
    if (name.rfind(state, 0) == 0) return state;
  }
  return "";
}

bool isLeftover(const std::string& name) {
  return name.ends_with(".tmp") || name.ends_with(".old");
}

TEST(ScoringRunFaults, EveryFailedFileCallKeepsTheBulletinBeingWritten) {
  const FileCall kinds[] = {FileCall::kCreate, FileCall::kWrite, FileCall::kSync,
                            FileCall::kClose,  FileCall::kCopy,  FileCall::kRename};
  TestRun clean;
  layEarlierRun(clean);
  std::vector<std::string> inputs;
  for (const std::string& name : testing::fileNames(clean.directory().path())) {
    if (!isLeftover(name)) inputs.push_back(name);
  }
  std::map<std::string, std::string> earlier;
  for (const char* bulletin : kBulletins) earlier[bulletin] = readFile(clean.file(bulletin));

  int failures = 0;
  int stateFailures = 0;
  for (FileCall kind : kinds) {
    FaultyFileSystem counting;
    TestRun counted(counting);
    layEarlierRun(counted);
    ASSERT_EQ(counted.run(), 0);
    for (int error : {ENOSPC, EIO, EACCES}) {
      for (int failAt = 1; failAt <= counting.calls(kind); ++failAt) {
        SCOPED_TRACE(testing::describe(kind, failAt) + ", " + std::strerror(error));
        FaultyFileSystem faulty(kind, failAt, error);
        TestRun run(faulty);
        layEarlierRun(run);
        const int status = run.run();
        // A state file that cannot be replaced fails nothing: the sysop is warned.
        if (const std::string state = stateFileOf(faulty.failedPath()); !state.empty()) {
          EXPECT_EQ(status, 0);
          EXPECT_EQ(run.err(), "Warning: cannot keep DATA/" + state + ": " + std::strerror(error) +
                                   "; a rerun over the same bulletins will take this run's "
                                   "ranks as the previous ones.\n");
          for (const char* bulletin : kBulletins) {
            EXPECT_EQ(readFile(run.file(bulletin)), readFile(testdata(kExpected + bulletin)));
          }
          EXPECT_FALSE(std::filesystem::exists(run.file(state)));
          for (const std::string& name : testing::fileNames(run.directory().path())) {
            EXPECT_FALSE(isLeftover(name)) << name;
          }
          ++stateFailures;
          continue;
        }
        EXPECT_EQ(status, 1);
        ++failures;

        const std::string failed = bulletinOf(faulty.failedPath());
        ASSERT_FALSE(failed.empty()) << faulty.failedPath();
        EXPECT_EQ(run.err(),
                  kind == FileCall::kCreate
                      ? "Cannot open DATA/" + failed + " for writing: " + std::strerror(error) +
                            " (directory DATA).\n"
                      : "Cannot write DATA/" + failed + ": " + std::strerror(error) + ".\n");
        const bool playerPass = failed.rfind("KVPLAYER", 0) == 0;
        for (const char* bulletin : kBulletins) {
          const bool sameBulletin = std::string(bulletin).substr(0, 8) == failed.substr(0, 8);
          if (sameBulletin || !playerPass) {
            EXPECT_EQ(readFile(run.file(bulletin)), earlier[bulletin]) << bulletin;
          } else {
            // The system pass was done before the player pass failed.
            EXPECT_EQ(readFile(run.file(bulletin)), readFile(testdata(kExpected + bulletin)));
          }
        }
        // The dead run's leftovers of a pass that got as far as its renames are gone; this
        // run leaves none of its own.
        for (const std::string& name : testing::fileNames(run.directory().path())) {
          if (isLeftover(name)) {
            EXPECT_EQ(name.find("." + std::to_string(faulty.processId()) + "."), std::string::npos)
                << name;
          }
        }
      }
    }
  }
  // Each bulletin is created, written, synced, closed and renamed once per form, and the
  // previous ANSI form of each pass copied once; each state file is created, written, closed
  // and renamed, and never synced.
  EXPECT_GE(failures, 3 * (4 + 4 + 4 + 4 + 2 + 4));
  EXPECT_GE(stateFailures, 3 * (2 + 2 + 2 + 2));
}

TEST(ScoringRunFaults, FailuresThatOnlyKeepUpTheDirectoryNeverFailARun) {
  const FileCall kinds[] = {FileCall::kKeepAttributes, FileCall::kListDirectory,
                            FileCall::kSecondsSinceModified, FileCall::kRemove};
  for (FileCall kind : kinds) {
    FaultyFileSystem counting;
    TestRun counted(counting);
    layEarlierRun(counted);
    ASSERT_EQ(counted.run(), 0);
    // Four kept owners, one listing before anything is created, two leftovers aged and
    // removed, and the copy of each pass's previous ANSI form removed.
    ASSERT_GE(counting.calls(kind), 1) << testing::describe(kind, 0);
    for (int failAt = 1; failAt <= counting.calls(kind); ++failAt) {
      SCOPED_TRACE(testing::describe(kind, failAt));
      FaultyFileSystem faulty(kind, failAt, EPERM);
      TestRun run(faulty);
      layEarlierRun(run);
      EXPECT_EQ(run.run(), 0);
      EXPECT_EQ(run.err(), "");
      for (const char* bulletin : kBulletins) {
        EXPECT_EQ(readFile(run.file(bulletin)), readFile(testdata(kExpected + bulletin)))
            << bulletin;
      }
    }
  }
}

// A pair whose directory cannot be made durable after it went into place fails the run: the
// sysop is told, and the new bulletins of that pass are in place.
TEST(ScoringRunFaults, DirectoryThatCannotBeMadeDurableFailsTheRun) {
  for (int failAt : {1, 2}) {
    SCOPED_TRACE(failAt == 1 ? "the system pass" : "the player pass");
    FaultyFileSystem faulty(FileCall::kSyncDirectory, failAt, EIO);
    TestRun run(faulty);
    layEarlierRun(run);
    EXPECT_EQ(run.run(), 1);
    const std::string plain = failAt == 1 ? "KVSCORES.TXT" : "KVPLAYER.TXT";
    EXPECT_EQ(run.err(), "Cannot write DATA/" + plain + ": Input/output error.\n");
    for (const char* bulletin : kBulletins) {
      const bool written = failAt == 2 || std::string(bulletin).starts_with("KVSCORES");
      if (written) {
        EXPECT_EQ(readFile(run.file(bulletin)), readFile(testdata(kExpected + bulletin)))
            << bulletin;
      }
    }
  }
}

// The file system turns read-only between the two renames of the system pass: the plain form
// cannot go into place, and the previous ANSI form cannot be put back either. The sysop is
// told what now stands there, and where the previous form is kept; where there was none, that
// the new one could not be removed.
TEST(ScoringRunFaults, RestoreThatFailsToo) {
  for (bool previousExisted : {true, false}) {
    SCOPED_TRACE(previousExisted ? "a previous ANSI form" : "no previous ANSI form");
    FaultyFileSystem faulty;
    faulty.fail(FileCall::kRename, 2, EROFS, true);
    faulty.fail(FileCall::kRemove, 1, EROFS, true);
    TestRun run(faulty);
    testing::copyFiles(testdata("run/testdata/league-07/input"), run.directory().path());
    if (previousExisted) run.write("KVSCORES.ANS", "the earlier system bulletin\r\n");
    run.configure("07", "BBOO", 3, 2, 1);
    EXPECT_EQ(run.run(), 1);
    // The kept copy's name: the previous form's, this run's process id, a random part.
    std::string kept = "(none)";
    const std::string prefix = "KVSCORES.ANS." + std::to_string(faulty.processId()) + ".";
    for (const std::string& name : testing::fileNames(run.directory().path())) {
      if (name.starts_with(prefix) && name.ends_with(".old")) kept = name;
    }
    EXPECT_EQ(run.err(),
              "Cannot write DATA/KVSCORES.TXT: Read-only file system.\n" +
                  (previousExisted ? "The previous DATA/KVSCORES.ANS could not be put back: "
                                     "Read-only file system. It is kept as DATA/" +
                                         kept + ".\n"
                                   : std::string("The new DATA/KVSCORES.ANS could not be removed: "
                                                 "Read-only file system.\n")));
    EXPECT_EQ(readFile(run.file("KVSCORES.ANS")), readFile(testdata(kExpected + "KVSCORES.ANS")));
    if (previousExisted) {
      EXPECT_EQ(readFile(run.file(kept)), "the earlier system bulletin\r\n");
    }
    EXPECT_EQ(readFile(run.file("KVSCORES.TXT")),
              readFile(testdata("run/testdata/league-07/input/KVSCORES.TXT")));
  }
}

// League 07 over a file system in memory, under /league, scored once with `fault`, if any,
// and its locks held by another process for `lockHeld` milliseconds each: the exit status,
// and the four bulletins.
std::pair<int, std::map<std::string, std::string>> memoryRun(
    const testing::MemoryFileSystem::Fault* fault, int* reads = nullptr, int* writes = nullptr,
    long lockHeld = 0, std::string* err = nullptr) {
  testing::MemoryFileSystem memory;
  memory.holdLocksFor(lockHeld);
  memory.addDirectory("/league");
  const std::filesystem::path input = testdata("run/testdata/league-07/input");
  for (const std::string& name : testing::fileNames(input)) {
    memory.writeFile("/league/" + name, readFile(input / name));
  }
  memory.writeFile("/league/KVSCORER.CFG",
                   testing::dosLines({"/league", "07", "BBOO", "3", "2", "1"}));
  if (fault != nullptr) memory.fail(*fault);
  testing::CapturedConsole console;
  testing::PinnedClock clock(testing::kExampleTime);
  const int status = scoringRun({"/league/KVSCORER.CFG"}, console.console(), memory, clock);
  if (err != nullptr) *err = console.err();
  std::map<std::string, std::string> bulletins;
  for (const char* bulletin : kBulletins)
    bulletins[bulletin] = memory.file("/league/" + std::string(bulletin));
  for (const std::string& event : memory.events()) {
    if (reads != nullptr && event.starts_with("read ")) ++*reads;
    if (writes != nullptr && event.starts_with("write ")) ++*writes;
  }
  return {status, bulletins};
}

// A read or a write that a signal interrupts before it did anything is made again: at any
// read and any write of a whole run, the run writes the very bulletins of a run without one.
TEST(ScoringRunFaults, InterruptedReadsAndWritesAreMadeAgain) {
  int reads = 0;
  int writes = 0;
  const auto clean = memoryRun(nullptr, &reads, &writes);
  ASSERT_EQ(clean.first, 0);
  for (const char* bulletin : kBulletins) {
    EXPECT_EQ(clean.second.at(bulletin), readFile(testdata(kExpected + bulletin))) << bulletin;
  }
  ASSERT_GT(reads, 8);
  ASSERT_GE(writes, 4);
  for (const auto& [call, count] :
       {std::pair<std::string, int>("read", reads), {"write", writes}}) {
    for (int nth = 1; nth <= count; ++nth) {
      SCOPED_TRACE(call + " " + std::to_string(nth));
      const testing::MemoryFileSystem::Fault fault{call, nth, EINTR};
      EXPECT_EQ(memoryRun(&fault), clean);
    }
  }
}

// The whole run waits at most 10 seconds for the locks of its two pairs, in all: where
// another process holds each lock for 3 seconds, the system pass gets its locks and the player
// pass does not. (Without state files, each pass reads its previous standings again under its
// pair's lock too, so that no other run stands between its two renames.)
TEST(ScoringRunFaults, LocksOfBothPassesWaitTenSecondsInAll) {
  std::string err;
  const auto run = memoryRun(nullptr, nullptr, nullptr, 3000, &err);
  EXPECT_EQ(run.first, 1);
  EXPECT_EQ(err, "Cannot lock /league: another process holds it.\n");
  EXPECT_EQ(run.second.at("KVSCORES.TXT"), readFile(testdata(kExpected + "KVSCORES.TXT")));
  EXPECT_EQ(run.second.at("KVPLAYER.TXT"),
            readFile(testdata("run/testdata/league-07/input/KVPLAYER.TXT")));
  EXPECT_EQ(memoryRun(nullptr, nullptr, nullptr, 2000).first, 0);
}

}  // namespace
}  // namespace kvscorer
