#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "testing/memory_file_system.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::fileNames;
using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

TEST(ReplacementFile, WritesDosTextAndReplacesTheTargetOnlyOnCommit) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  std::string target = directory.file("KVSCORES.TXT");
  writeFile(target, "old contents");
  ReplacementFile file(realFileSystem(), realFileSystem());
  ASSERT_TRUE(file.create(opened, "KVSCORES.TXT"));
  file.print<"%s %d\n">("row", 7);
  file.print<"bare\rCR\n\n">();
  ASSERT_TRUE(file.finish());
  EXPECT_EQ(readFile(target), "old contents");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), "row 7\r\nbare\rCR\r\n\r\n");
  EXPECT_EQ(fileNames(directory.path()), std::vector<std::string>{"KVSCORES.TXT"});
}

TEST(ReplacementFile, PiecesOfAnySizeComeOutWholeInDosText) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  std::string target = directory.file("KVSCORES.TXT");
  ReplacementFile file(realFileSystem(), realFileSystem());
  ASSERT_TRUE(file.create(opened, "KVSCORES.TXT"));
  std::string expected;
  const std::string longName(20000, 'n');
  for (int row = 0; row < 3000; ++row) {
    file.print<"(%3d) %.*s|\n">(row, 25, "Starfall Outpost BBS        ");
    expected += "(" +
                std::string(row < 10    ? "  "
                            : row < 100 ? " "
                                        : "") +
                std::to_string(row) + ") Starfall Outpost BBS     |\r\n";
    if (row == 1000) {
      file.print<"%s\n">(longName.c_str());  // longer than the whole buffer
      expected += longName + "\r\n";
    }
    if (row == 2000) {
      file.print<"100%%\n">();
      expected += "100%\r\n";
    }
  }
  ASSERT_TRUE(file.finish());
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), expected);
}

TEST(ReplacementFile, DiscardedReplacementLeavesTheTargetAndNoTemporaryFile) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  std::string target = directory.file("KVSCORES.TXT");
  writeFile(target, "old contents");
  {
    ReplacementFile file(realFileSystem(), realFileSystem());
    ASSERT_TRUE(file.create(opened, "KVSCORES.TXT"));
    file.print<"%s">(std::string(100000, 'x').c_str());
  }
  EXPECT_EQ(readFile(target), "old contents");
  EXPECT_EQ(fileNames(directory.path()), std::vector<std::string>{"KVSCORES.TXT"});
}

TEST(ReplacementFile, ReadOnlyTargetsDirectoriesAndMissingDirectoriesAreRefused) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  std::string readOnly = directory.file("KVSCORES.TXT");
  writeFile(readOnly, "kept");
  ::chmod(readOnly.c_str(), 0444);
  ::mkdir(directory.file("KVSCORES.ANS").c_str(), 0755);
  ReplacementFile file(realFileSystem(), realFileSystem());
  EXPECT_FALSE(file.create(opened, "KVSCORES.TXT"));
  EXPECT_FALSE(file.create(opened, "KVSCORES.ANS"));
  EXPECT_FALSE(file.create(opened, "MISSING/KVSCORES.TXT"));
  EXPECT_EQ(readFile(readOnly), "kept");
}

// Two replacements put into place as a pair: the first is written over, and where the second
// fails, put back as it was, or removed where it did not exist before.
TEST(ReplacementFile, PairWhoseSecondRenameFailsPutsTheFirstBack) {
  for (bool firstExisted : {true, false}) {
    SCOPED_TRACE(firstExisted ? "first file existed" : "first file is new");
    ScratchDirectory directory;
    testing::OpenedDirectory opened(directory.path());
    if (firstExisted) writeFile(directory.file("KVSCORES.ANS"), "previous ANSI");
    writeFile(directory.file("KVSCORES.TXT"), "previous plain");
    testing::FaultyFileSystem faulty(testing::FileCall::kRename, 2, EIO);
    {
      ReplacementFile first(faulty, faulty);
      ReplacementFile second(faulty, faulty);
      ASSERT_TRUE(first.create(opened, "KVSCORES.ANS"));
      ASSERT_TRUE(second.create(opened, "KVSCORES.TXT"));
      first.print<"new ANSI">();
      second.print<"new plain">();
      ASSERT_TRUE(first.finish() && second.finish());
      EXPECT_EQ(commitPair(faulty, faulty, first, second).outcome, PairOutcome::kSecondFailed);
      EXPECT_EQ(second.error(), FileError::system(EIO));
    }
    EXPECT_EQ(readFile(directory.file("KVSCORES.TXT")), "previous plain");
    if (firstExisted) {
      EXPECT_EQ(readFile(directory.file("KVSCORES.ANS")), "previous ANSI");
      EXPECT_EQ(fileNames(directory.path()),
                (std::vector<std::string>{"KVSCORES.ANS", "KVSCORES.TXT"}));
    } else {
      EXPECT_EQ(fileNames(directory.path()), std::vector<std::string>{"KVSCORES.TXT"});
    }
  }
}

// The copy of the previous first form, taken under the lock, is the run's own: it is 0600
// when the first form goes into place, and gets the previous form's mode only just before it
// is put back.
TEST(ReplacementFile, CopyOfThePreviousFormIsTheRunsOwnUntilItIsPutBack) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  writeFile(directory.file("KVSCORES.ANS"), "previous ANSI");
  ::chmod(directory.file("KVSCORES.ANS").c_str(), 0644);
  testing::FaultyFileSystem recording(testing::FileCall::kRename, 2, EIO);
  std::vector<std::string> renames;
  recording.beforeRename(
      [&](const ReplacementTarget&, const std::string& from, const std::string&) {
        struct stat status;
        for (const std::string& name : fileNames(directory.path())) {
          if (!name.ends_with(".old") || ::stat(directory.file(name).c_str(), &status) != 0)
            continue;
          char mode[8];
          std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
          renames.push_back(std::string(from.ends_with(".old") ? "put back" : "rename") +
                            ", the copy " + mode);
        }
      });
  ReplacementFile first(recording, recording);
  ReplacementFile second(recording, recording);
  ASSERT_TRUE(first.create(opened, "KVSCORES.ANS"));
  ASSERT_TRUE(second.create(opened, "KVSCORES.TXT"));
  ASSERT_TRUE(first.finish() && second.finish());
  PairResult pair = commitPair(recording, recording, first, second);
  EXPECT_EQ(pair.outcome, PairOutcome::kSecondFailed);
  EXPECT_FALSE(pair.restore.failed());
  EXPECT_EQ(renames, (std::vector<std::string>{"rename, the copy 0600", "rename, the copy 0600",
                                               "put back, the copy 0644"}));
  EXPECT_EQ(readFile(directory.file("KVSCORES.ANS")), "previous ANSI");
}

// A pair written over a directory of a file system in memory, whose calls it records; the
// second rename fails with `secondRename` where it is given.
std::vector<std::string> pairEvents(bool previousExisted, int secondRename = 0) {
  testing::MemoryFileSystem memory;
  memory.addDirectory("/league");
  if (previousExisted) memory.writeFile("/league/KVSCORES.ANS", "previous ANSI");
  if (secondRename != 0) memory.fail({"rename", 2, secondRename});
  Directory league =
      memory.openDirectory(currentDirectory(LinkRule::kAny), "/league", LinkRule::kDataDirectory);
  {
    ReplacementFile first(memory, memory);
    ReplacementFile second(memory, memory);
    EXPECT_TRUE(first.create(league, "KVSCORES.ANS"));
    EXPECT_TRUE(second.create(league, "KVSCORES.TXT"));
    first.print<"new ANSI">();
    second.print<"new plain">();
    EXPECT_TRUE(first.finish() && second.finish());
    commitPair(memory, memory, first, second);
  }
  std::vector<std::string> events = memory.events();
  events.erase(events.begin());  // the directory's opening
  return events;
}

// The lock of the directory brackets both renames, and so do the held signals: another run
// never sees one form of this run beside the other form of another, and no signal falls
// between the two renames. Each form takes its attributes and is durable before its rename;
// the copy of the previous first form is taken under the lock; the directory is durable after
// both renames, before the lock is let go: a power cut after the run keeps the new pair.
TEST(ReplacementFile, PairGoesIntoPlaceDurablyUnderTheLockWithSignalsHeld) {
  EXPECT_EQ(pairEvents(true), (std::vector<std::string>{
                                  "create KVSCORES.ANS.4711.0.tmp",
                                  "create KVSCORES.TXT.4711.0.tmp",
                                  "write KVSCORES.ANS.4711.0.tmp",
                                  "keep KVSCORES.ANS.4711.0.tmp",
                                  "sync KVSCORES.ANS.4711.0.tmp",
                                  "close KVSCORES.ANS.4711.0.tmp",
                                  "write KVSCORES.TXT.4711.0.tmp",
                                  "keep KVSCORES.TXT.4711.0.tmp",
                                  "sync KVSCORES.TXT.4711.0.tmp",
                                  "close KVSCORES.TXT.4711.0.tmp",
                                  "lock /league",
                                  "copy KVSCORES.ANS KVSCORES.ANS.4711.0.old",
                                  "hold",
                                  "rename KVSCORES.ANS.4711.0.tmp KVSCORES.ANS",
                                  "rename KVSCORES.TXT.4711.0.tmp KVSCORES.TXT",
                                  "sync-dir /league",
                                  "release",
                                  "close KVSCORES.ANS.4711.0.old",
                                  "remove KVSCORES.ANS.4711.0.old",
                                  "unlock",
                              }));
}

// Where the second rename fails, the copy of the previous first form takes that form's
// attributes and is made durable before it is renamed back; a new first form is removed.
// Either way the directory is made durable after.
TEST(ReplacementFile, RestoreIsDurableBeforeTheCopyGoesBack) {
  std::vector<std::string> restore;
  for (const std::string& event : pairEvents(true, EIO)) {
    if (event.find(".old") != std::string::npos || event.starts_with("sync-dir")) {
      restore.push_back(event);
    }
  }
  EXPECT_EQ(restore, (std::vector<std::string>{
                         "copy KVSCORES.ANS KVSCORES.ANS.4711.0.old",
                         "keep KVSCORES.ANS.4711.0.old",
                         "sync KVSCORES.ANS.4711.0.old",
                         "close KVSCORES.ANS.4711.0.old",
                         "rename KVSCORES.ANS.4711.0.old KVSCORES.ANS",
                         "sync-dir /league",
                     }));
  const std::vector<std::string> removed = pairEvents(false, EIO);
  const auto at = std::find(removed.begin(), removed.end(), "remove KVSCORES.ANS");
  ASSERT_NE(at, removed.end());
  EXPECT_EQ(*(at + 1), "sync-dir /league");
}

// A directory that cannot be made durable after the pair went into place fails the pair,
// with the new pair in place.
TEST(ReplacementFile, PairWhoseDirectoryCannotBeSyncedIsNotDurable) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  testing::FaultyFileSystem faulty(testing::FileCall::kSyncDirectory, 1, EIO);
  ReplacementFile first(faulty, faulty);
  ReplacementFile second(faulty, faulty);
  ASSERT_TRUE(first.create(opened, "KVSCORES.ANS"));
  ASSERT_TRUE(second.create(opened, "KVSCORES.TXT"));
  first.print<"new ANSI">();
  second.print<"new plain">();
  ASSERT_TRUE(first.finish() && second.finish());
  PairResult pair = commitPair(faulty, faulty, first, second);
  EXPECT_EQ(pair.outcome, PairOutcome::kNotDurable);
  EXPECT_EQ(pair.durability, FileError::system(EIO));
  EXPECT_EQ(readFile(directory.file("KVSCORES.ANS")), "new ANSI");
  EXPECT_EQ(readFile(directory.file("KVSCORES.TXT")), "new plain");
}

// A new file gets the usual permissions; a replaced one keeps those of the file it
// replaces, whatever the umask of the run (a nightly job often has 077).
TEST(ReplacementFile, KeepsThePermissionsOfTheFileItReplaces) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  writeFile(directory.file("KVSCORES.ANS"), "previous");
  ::chmod(directory.file("KVSCORES.ANS").c_str(), 0664);
  mode_t umask = ::umask(077);
  for (const char* name : {"KVSCORES.ANS", "KVPLAYER.ANS"}) {
    ReplacementFile file(realFileSystem(), realFileSystem());
    ASSERT_TRUE(file.create(opened, name));
    ASSERT_TRUE(file.finish());
    ASSERT_TRUE(file.commit());
  }
  ::umask(umask);
  struct stat replaced, created;
  ASSERT_EQ(::stat(directory.file("KVSCORES.ANS").c_str(), &replaced), 0);
  ASSERT_EQ(::stat(directory.file("KVPLAYER.ANS").c_str(), &created), 0);
  EXPECT_EQ(replaced.st_mode & 07777, 0664u);
  EXPECT_EQ(created.st_mode & 07777, 0600u);
}

// A link from a display folder to the bulletin stays a link: the file it points to is
// replaced, beside which the temporary file is made. A link that points nowhere yet gets
// its file.
TEST(ReplacementFile, SymbolicLinksStayLinksAndTheirFilesAreReplaced) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  std::filesystem::create_directory(directory.path() / "www");
  std::filesystem::create_directory(directory.path() / "league");
  writeFile(directory.path() / "www" / "scores.ans", "previous");
  std::filesystem::create_symlink("../www/scores.ans", directory.path() / "league/KVSCORES.ANS");
  std::filesystem::create_symlink(directory.file("www/players.ans"),
                                  directory.path() / "league/KVPLAYER.ANS");
  for (const char* name : {"league/KVSCORES.ANS", "league/KVPLAYER.ANS"}) {
    ReplacementFile file(realFileSystem(), realFileSystem());
    ASSERT_TRUE(file.create(opened, name));
    file.print<"new %s">(name);
    ASSERT_TRUE(file.finish());
    ASSERT_TRUE(file.commit());
    EXPECT_TRUE(std::filesystem::is_symlink(directory.file(name))) << name;
    EXPECT_EQ(readFile(directory.file(name)), std::string("new ") + name);
  }
  EXPECT_EQ(fileNames(directory.path() / "www"),
            (std::vector<std::string>{"players.ans", "scores.ans"}));
}

// A link is followed only where its owner is the user that the run acts as or the superuser,
// so that a link planted by another user never makes a run overwrite a file elsewhere. That
// holds for the owner of the directory too: a run of the superuser follows that owner's links
// only once it acts as that owner.
TEST(ReplacementFile, LinkOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a link to another user";
  constexpr uid_t kBbsUser = 4242;
  constexpr uid_t kStranger = 4343;
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "league");
  ASSERT_EQ(::chown(directory.file("league").c_str(), kBbsUser, kBbsUser), 0);
  testing::OpenedDirectory league(directory.path() / "league");
  writeFile(directory.file("victim"), "kept");
  const std::string link = directory.file("league/KVSCORES.ANS");
  std::filesystem::create_symlink(directory.file("victim"), link);
  for (uid_t owner : {kStranger, kBbsUser}) {
    SCOPED_TRACE("a link of user " + std::to_string(owner));
    ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
    ReplacementFile refused(realFileSystem(), realFileSystem());
    EXPECT_FALSE(refused.create(league, "KVSCORES.ANS"));
    EXPECT_EQ(refused.error().reason(), "Permission denied");
  }
  EXPECT_EQ(readFile(directory.file("victim")), "kept");
  EXPECT_EQ(fileNames(directory.path() / "league"), std::vector<std::string>{"KVSCORES.ANS"});
}

}  // namespace
}  // namespace kvscorer
