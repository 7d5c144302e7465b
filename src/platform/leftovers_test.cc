#include "platform/leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::fileNames;
using testing::writeFile;

TEST(Leftovers, AreRecognisedByTheFileTheyWereForAndTheirRunsProcessId) {
  const struct {
    const char* name;
    long processId;
  } cases[] = {
      {"KVSCORES.ANS.4711.9f3c0a17d2e4b658.tmp", 4711},
      {"KVSCORES.ANS.4711.5be01c9a4d7f2e36.old", 4711},
      {"KVSCORES.ANS.4711.3.tmp", 4711},  // an earlier version's, numbered
      {"KVSCORES.ANS.4711.12.old", 4711},
      {"KVSCORES.ANS.4711.9F3C.tmp", -1},
      {"KVSCORES.ANS.4711.9f3g.tmp", -1},
      {"KVSCORES.ANS.4711.0123456789abcdef012.tmp", -1},
      {"KVSCORES.ANS.4a11.0.tmp", -1},
      {"KVSCORES.ANS", -1},
      {"KVSCORES.ANS.4711.0.bak", -1},
      {"KVSCORES.ANS.4711.tmp", -1},
      {"KVSCORES.ANS..0.tmp", -1},
      {"KVSCORES.ANS.x.0.tmp", -1},
      {"KVSCORES.ANS.4711.0.tmp.1", -1},
      {"KVSCORES.TXT.4711.0.tmp", -1},  // another bulletin's
      {"XKVSCORES.ANS.4711.0.tmp", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(leftoverProcessId(c.name, "KVSCORES.ANS"), c.processId) << c.name;
  }
}

// Only the files of a run that surely no longer runs, last changed more than ten minutes
// ago, are removed: a live run, here or on another host that shares the directory, keeps
// its files, and nothing but a regular file is ever removed.
TEST(Leftovers, OnlyOldFilesOfDeadRunsAreRemoved) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(::getppid());

  testing::ScratchDirectory directory;
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(11);
  auto lay = [&](const std::string& name, bool aged) {
    writeFile(directory.path() / name, "leftover");
    if (aged) fs::last_write_time(directory.path() / name, old);
  };
  lay("KVSCORES.ANS", true);
  lay("KVSCORES.ANS." + dead + ".0.tmp", true);
  lay("KVSCORES.ANS." + dead + ".3.old", true);
  lay("KVSCORES.ANS." + dead + ".9f3c0a17d2e4b658.tmp", true);
  lay("KVSCORER.LCK", true);  // the directory's lock file, no leftover
  lay("KVSCORES.TXT." + dead + ".0.tmp", true);
  lay("KVSCORES.ANS." + dead + ".1.tmp", false);  // changed just now
  lay("KVSCORES.ANS." + alive + ".0.tmp", true);  // its run still runs
  lay("KVPLAYER.ANS." + dead + ".0.tmp", true);   // not a file being replaced here
  fs::create_directory(directory.path() / ("KVSCORES.TXT." + dead + ".1.tmp"));
  fs::create_symlink("KVSCORES.ANS", directory.path() / ("KVSCORES.TXT." + dead + ".2.old"));

  testing::OpenedDirectory opened(directory.path());
  std::vector<ReplacementTarget> targets(2);
  ASSERT_FALSE(realFileSystem().findTarget(opened, "KVSCORES.ANS", &targets[0]).failed());
  ASSERT_FALSE(realFileSystem().findTarget(opened, "KVSCORES.TXT", &targets[1]).failed());
  removeLeftovers(realFileSystem(), realFileSystem(), targets);
  for (ReplacementTarget& target : targets) realFileSystem().release(target);
  std::vector<std::string> kept = {"KVPLAYER.ANS." + dead + ".0.tmp",
                                   "KVSCORER.LCK",
                                   "KVSCORES.ANS",
                                   "KVSCORES.ANS." + alive + ".0.tmp",
                                   "KVSCORES.ANS." + dead + ".1.tmp",
                                   "KVSCORES.TXT." + dead + ".1.tmp",
                                   "KVSCORES.TXT." + dead + ".2.old"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(fileNames(directory.path()), kept);
}

// A kept copy of a previous form may be a second name of that form, as old as it: a run on
// another host that stands between its renames keeps it, as long as it holds the directory's
// lock. Once the lock is free, the copy of a dead run goes like any other leftover.
TEST(Leftovers, KeptCopiesAreRemovedOnlyUnderTheDirectorysLock) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  testing::ScratchDirectory directory;
  writeFile(directory.path() / "KVSCORES.ANS", "previous");
  const std::string copy = "KVSCORES.ANS." + std::to_string(child) + ".5be01c9a4d7f2e36.old";
  ASSERT_EQ(::link(directory.file("KVSCORES.ANS").c_str(), directory.file(copy).c_str()), 0);
  fs::last_write_time(directory.path() / copy,
                      fs::file_time_type::clock::now() - std::chrono::minutes(11));
  writeFile(directory.path() / "KVSCORER.LCK", "");
  const int held = ::open(directory.file("KVSCORER.LCK").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  testing::OpenedDirectory opened(directory.path());
  std::vector<ReplacementTarget> targets(1);
  ASSERT_FALSE(realFileSystem().findTarget(opened, "KVSCORES.ANS", &targets[0]).failed());
  removeLeftovers(realFileSystem(), realFileSystem(), targets);
  EXPECT_EQ(fileNames(directory.path()),
            (std::vector<std::string>{"KVSCORER.LCK", "KVSCORES.ANS", copy}));
  ::close(held);
  removeLeftovers(realFileSystem(), realFileSystem(), targets);
  realFileSystem().release(targets[0]);
  EXPECT_EQ(fileNames(directory.path()),
            (std::vector<std::string>{"KVSCORER.LCK", "KVSCORES.ANS"}));
  EXPECT_EQ(testing::readFile(directory.path() / "KVSCORES.ANS"), "previous");
}

}  // namespace
}  // namespace kvscorer
