#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/leftovers.h"
#include "testing/memory_file_system.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::fileNames;
using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

// Writes a new pair, "new ANSI" and "new plain", to KVSCORES.ANS and KVSCORES.TXT of
// `directory` and commits it; the second form's error where `secondError` is given.
PairResult commitNewPair(FileReplacer& files, Process& process, const Directory& directory,
                         FileError* secondError = nullptr) {
  ReplacementFile first(files, process);
  ReplacementFile second(files, process);
  if (!first.create(directory, "KVSCORES.ANS") || !second.create(directory, "KVSCORES.TXT")) {
    ADD_FAILURE() << "the pair was not created";
    return {};
  }
  first.write("new ANSI");
  second.write("new plain");
  if (!first.finish() || !second.finish()) {
    ADD_FAILURE() << "the pair was not finished";
    return {};
  }
  LockWait wait;
  PairResult pair = commitPair(files, process, first, second, wait);
  if (secondError != nullptr) *secondError = second.error();
  return pair;
}

TEST(ReplacementFile, ReplacesTheTargetOnlyOnCommit) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  std::string target = directory.file("KVSCORES.TXT");
  writeFile(target, "old contents");
  ReplacementFile file(realFileSystem(), realFileSystem());
  ASSERT_TRUE(file.create(opened, "KVSCORES.TXT"));
  file.write("row 7\r\n");
  file.write("bare\rCR\r\n");
  ASSERT_TRUE(file.finish());
  EXPECT_EQ(readFile(target), "old contents");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), "row 7\r\nbare\rCR\r\n");
  EXPECT_EQ(fileNames(directory.path()), std::vector<std::string>{"KVSCORES.TXT"});
}

TEST(ReplacementFile, DiscardedReplacementLeavesTheTargetAndNoTemporaryFile) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  std::string target = directory.file("KVSCORES.TXT");
  writeFile(target, "old contents");
  {
    ReplacementFile file(realFileSystem(), realFileSystem());
    ASSERT_TRUE(file.create(opened, "KVSCORES.TXT"));
    file.write(std::string(100000, 'x'));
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
    FileError secondError;
    EXPECT_EQ(commitNewPair(faulty, faulty, opened, &secondError).outcome,
              PairOutcome::kSecondFailed);
    EXPECT_EQ(secondError, FileError::system(EIO));
    EXPECT_EQ(readFile(directory.file("KVSCORES.TXT")), "previous plain");
    if (firstExisted) {
      EXPECT_EQ(readFile(directory.file("KVSCORES.ANS")), "previous ANSI");
      EXPECT_EQ(fileNames(directory.path()),
                (std::vector<std::string>{"KVSCORER.LCK", "KVSCORES.ANS", "KVSCORES.TXT"}));
    } else {
      EXPECT_EQ(fileNames(directory.path()),
                (std::vector<std::string>{"KVSCORER.LCK", "KVSCORES.TXT"}));
    }
  }
}

// The previous first form is kept under the lock for a restore. On a file system with hard
// links it is a second name of that very file, with its bytes and its rights from first to
// last, and nothing is copied; on one without (FAT) it is a copy of its bytes, the run's own
// until it is put back. Either way, a second rename that fails gives back the previous form.
TEST(ReplacementFile, PreviousFormIsKeptAsItselfOrAsACopy) {
  ScratchDirectory scratch;
  testing::FatFileSystem fat(scratch.path() / "fat");
  struct Case {
    std::filesystem::path directory;
    bool hardLinks;
  };
  std::vector<Case> cases = {{scratch.path() / "disk", true}};
  if (fat.whyNot().empty()) cases.push_back({scratch.path() / "fat", false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    std::filesystem::create_directories(c.directory);
    const std::filesystem::path previous = c.directory / "KVSCORES.ANS";
    writeFile(previous, "previous ANSI");
    writeFile(c.directory / "KVSCORES.TXT", "previous plain");
    ::chmod(previous.c_str(), 0640);  // FAT keeps no modes
    struct stat before;
    ASSERT_EQ(::stat(previous.c_str(), &before), 0);
    auto modeOf = [](const struct stat& status) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
      return std::string(mode);
    };
    testing::OpenedDirectory opened(c.directory);
    testing::FaultyFileSystem recording(testing::FileCall::kRename, 2, EIO);
    std::vector<std::string> kept;
    recording.beforeRename(
        [&](const ReplacementTarget&, const std::string& from, const std::string&) {
          for (const std::string& name : fileNames(c.directory)) {
            struct stat status;
            if (!name.ends_with(".old") || ::stat((c.directory / name).c_str(), &status) != 0) {
              continue;
            }
            const bool itself = status.st_ino == before.st_ino && status.st_dev == before.st_dev;
            kept.push_back(std::string(from.ends_with(".old") ? "put back: " : "rename: ") +
                           (itself ? "the form itself " : "a copy ") + modeOf(status) + " " +
                           readFile(c.directory / name));
          }
        });
    PairResult pair = commitNewPair(recording, recording, opened);
    EXPECT_EQ(pair.outcome, PairOutcome::kSecondFailed);
    EXPECT_FALSE(pair.restore.failed());
    // FAT shows one mode for every file.
    const std::string copy = (c.hardLinks ? "the form itself " : "a copy ") + modeOf(before);
    EXPECT_EQ(kept, (std::vector<std::string>{"rename: " + copy + " previous ANSI",
                                              "rename: " + copy + " previous ANSI",
                                              "put back: " + copy + " previous ANSI"}));
    struct stat after;
    ASSERT_EQ(::stat(previous.c_str(), &after), 0);
    EXPECT_EQ(readFile(previous), "previous ANSI");
    EXPECT_EQ(modeOf(after), modeOf(before));
    EXPECT_EQ(after.st_ino == before.st_ino, c.hardLinks);
    EXPECT_EQ(fileNames(c.directory),
              (std::vector<std::string>{"KVSCORER.LCK", "KVSCORES.ANS", "KVSCORES.TXT"}));
  }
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
  commitNewPair(memory, memory, league);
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
                                  "write KVSCORES.TXT.4711.0.tmp",
                                  "owner KVSCORES.ANS.4711.0.tmp -1:-1",
                                  "remove-acl KVSCORES.ANS.4711.0.tmp",
                                  "mode KVSCORES.ANS.4711.0.tmp 0644",
                                  "sync KVSCORES.ANS.4711.0.tmp",
                                  "close KVSCORES.ANS.4711.0.tmp",
                                  "mode KVSCORES.TXT.4711.0.tmp 0644",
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
                         "owner KVSCORES.ANS.4711.0.old -1:-1",
                         "remove-acl KVSCORES.ANS.4711.0.old",
                         "mode KVSCORES.ANS.4711.0.old 0644",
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
// with the new pair in place; one whose file system cannot sync a directory at all is let
// be. The errors come from the host's seam as the system gives them.
TEST(ReplacementFile, PairWhoseDirectoryCannotBeSyncedIsNotDurable) {
  const struct {
    int error;
    PairOutcome outcome;
  } cases[] = {{EIO, PairOutcome::kNotDurable},
               {ENOSPC, PairOutcome::kNotDurable},
               {EINVAL, PairOutcome::kInPlace},
               {EOPNOTSUPP, PairOutcome::kInPlace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    ScratchDirectory directory;
    testing::OpenedDirectory opened(directory.path());
    testing::FaultyFileSystem faulty(testing::FileCall::kSyncDirectory, 1, c.error);
    PairResult pair = commitNewPair(faulty, faulty, opened);
    EXPECT_EQ(pair.outcome, c.outcome);
    EXPECT_EQ(pair.durability,
              c.outcome == PairOutcome::kInPlace ? FileError() : FileError::system(c.error));
    EXPECT_EQ(readFile(directory.file("KVSCORES.ANS")), "new ANSI");
    EXPECT_EQ(readFile(directory.file("KVSCORES.TXT")), "new plain");
  }
}

// The two forms of a pair may stand in two directories, where one is a link into another
// folder: each directory is synced once both renames are done, before the lock is let go.
TEST(ReplacementFile, PairInTwoDirectoriesSyncsEach) {
  ScratchDirectory directory;
  std::filesystem::create_directory(directory.path() / "league");
  std::filesystem::create_directory(directory.path() / "www");
  std::filesystem::create_symlink("../www/scores.txt", directory.path() / "league/KVSCORES.TXT");
  testing::OpenedDirectory opened(directory.path() / "league");
  testing::FaultyFileSystem recording;
  ReplacementFile first(recording, recording);
  ReplacementFile second(recording, recording);
  ASSERT_TRUE(first.create(opened, "KVSCORES.ANS"));
  ASSERT_TRUE(second.create(opened, "KVSCORES.TXT"));
  ASSERT_TRUE(first.finish() && second.finish());
  LockWait wait;
  ASSERT_EQ(commitPair(recording, recording, first, second, wait).outcome, PairOutcome::kInPlace);
  const std::vector<std::string>& events = recording.events();
  const auto lastRename = std::find_if(events.rbegin(), events.rend(), [](const std::string& e) {
                            return e.starts_with("rename ");
                          }).base();
  const auto unlock = std::find(events.begin(), events.end(), "unlock");
  ASSERT_LT(lastRename, unlock);
  std::vector<std::string> synced;
  for (auto event = lastRename; event != unlock; ++event) {
    if (event->starts_with("sync-dir ")) synced.push_back(event->substr(9));
  }
  ASSERT_NE(second.target().directoryPath, first.target().directoryPath);
  EXPECT_EQ(synced, (std::vector<std::string>{first.target().directoryPath,
                                              second.target().directoryPath}));
  EXPECT_TRUE(std::filesystem::is_symlink(directory.path() / "league/KVSCORES.TXT"));
}

// The events of the temporary file of `name` from its last write to its sync, where the
// file in memory has the access control list `list` ("" for none) or does not exist.
std::vector<std::string> attributeEvents(const std::string& name, bool exists,
                                         const std::string& list,
                                         const testing::MemoryFileSystem::Fault* fault = nullptr) {
  testing::MemoryFileSystem memory;
  memory.addDirectory("/league");
  if (exists) memory.writeFile("/league/" + name, "previous");
  if (!list.empty()) memory.setAccessControlOf("/league/" + name, list);
  if (fault != nullptr) memory.fail(*fault);
  Directory league =
      memory.openDirectory(currentDirectory(LinkRule::kAny), "/league", LinkRule::kDataDirectory);
  ReplacementFile file(memory, memory);
  EXPECT_TRUE(file.create(league, name));
  file.write("new");
  file.finish();
  std::vector<std::string> events = memory.events();
  auto from = std::find_if(events.begin(), events.end(),
                           [](const std::string& e) { return e.starts_with("write "); });
  auto to = std::find_if(events.begin(), events.end(),
                         [](const std::string& e) { return e.starts_with("sync "); });
  return {from + 1, to};
}

// The temporary file is 0600 until it is complete, and then never grants anyone more than the
// file that it replaces: the owner first; an access control list, which sets the group's bits
// to its mask, with no chmod before or after it; where the file has no list, a list that the
// directory's default gave the temporary file taken away before any bit is widened. A new
// file keeps what the directory gave it, with 0666 less the umask.
TEST(ReplacementFile, AttributesNeverGrantMoreThanTheFileReplaced) {
  const std::string tmp = "KVSCORES.ANS.4711.0.tmp";
  EXPECT_EQ(attributeEvents("KVSCORES.ANS", true, "ACL"),
            (std::vector<std::string>{"owner " + tmp + " -1:-1", "acl " + tmp + " ACL"}));
  EXPECT_EQ(attributeEvents("KVSCORES.ANS", true, ""),
            (std::vector<std::string>{"owner " + tmp + " -1:-1", "remove-acl " + tmp,
                                      "mode " + tmp + " 0644"}));
  EXPECT_EQ(attributeEvents("KVSCORES.ANS", false, ""),
            (std::vector<std::string>{"mode " + tmp + " 0644"}));
  // A list that could not be taken away: no bit is widened.
  const testing::MemoryFileSystem::Fault removal{"remove-acl", 1, EIO};
  EXPECT_EQ(attributeEvents("KVSCORES.ANS", true, "", &removal),
            (std::vector<std::string>{"owner " + tmp + " -1:-1", "remove-acl " + tmp}));
  // Where the owner cannot be given, at least the group.
  const testing::MemoryFileSystem::Fault owner{"owner", 1, EPERM};
  EXPECT_EQ(attributeEvents("KVSCORES.ANS", true, "ACL", &owner),
            (std::vector<std::string>{"owner " + tmp + " -1:-1", "owner " + tmp + " -1:-1",
                                      "acl " + tmp + " ACL"}));
}

// The events of a temporary file of KVSCORES.PRV given the read rights of a file with the
// attributes `of`, from its write to its close, with the fault `fault` where it is given.
std::vector<std::string> readRightsEvents(const KeptAttributes& of,
                                          const testing::MemoryFileSystem::Fault* fault = nullptr) {
  testing::MemoryFileSystem memory;
  memory.addDirectory("/league");
  if (fault != nullptr) memory.fail(*fault);
  Directory league =
      memory.openDirectory(currentDirectory(LinkRule::kAny), "/league", LinkRule::kDataDirectory);
  ReplacementFile file(memory, memory);
  EXPECT_TRUE(file.create(league, "KVSCORES.PRV"));
  file.write("state");
  EXPECT_TRUE(file.finishUnsynced(of));
  std::vector<std::string> events = memory.events();
  auto from = std::find_if(events.begin(), events.end(),
                           [](const std::string& e) { return e.starts_with("write "); });
  return {from + 1, events.end()};
}

// A file given the read rights of another (a state file, of its plain form's) takes that
// file's group first, then only the read rights: the group's and others' read bits, or the
// read rights of its access control list; its owner, who made it, reads and writes it. Where
// the group cannot be given, nothing more is: the file stays its owner's alone. Where the
// other file has no list, a list that the directory's default gave is taken away before any
// bit is widened, as for any replacement. It is closed without a sync.
TEST(ReplacementFile, ReadRightsGrantNoWriteAndNoMoreThanTheOtherFilesRead) {
  const std::string tmp = "KVSCORES.PRV.4711.0.tmp";
  KeptAttributes plain;
  plain.previous = true;
  plain.mode = 0666;
  plain.group = 7;
  EXPECT_EQ(readRightsEvents(plain),
            (std::vector<std::string>{"owner " + tmp + " -1:7", "remove-acl " + tmp,
                                      "mode " + tmp + " 0644", "close " + tmp}));
  plain.mode = 0640;
  plain.accessControl = "user::r--,user:nobody:rw-,group::rwx,mask::rwx,other::--x";
  EXPECT_EQ(readRightsEvents(plain),
            (std::vector<std::string>{
                "owner " + tmp + " -1:7",
                "acl " + tmp + " user::rw-,user:nobody:r--,group::r--,mask::r--,other::---",
                "close " + tmp}));
  const testing::MemoryFileSystem::Fault group{"owner", 1, EPERM};
  EXPECT_EQ(readRightsEvents(plain, &group),
            (std::vector<std::string>{"owner " + tmp + " -1:7", "close " + tmp}));
  plain.accessControl.clear();
  const testing::MemoryFileSystem::Fault removal{"remove-acl", 1, EIO};
  EXPECT_EQ(
      readRightsEvents(plain, &removal),
      (std::vector<std::string>{"owner " + tmp + " -1:7", "remove-acl " + tmp, "close " + tmp}));
  // A new file of the directory's: what the directory gives, with the read bits of its mode.
  KeptAttributes fresh;
  fresh.mode = 0664;
  EXPECT_EQ(readRightsEvents(fresh),
            (std::vector<std::string>{"mode " + tmp + " 0644", "close " + tmp}));
}

// What is written alongside a pair comes once both forms are in place, under the lock and
// with the signals held, before the directory is synced; where the pair does not go into
// place, it does not come at all.
TEST(ReplacementFile, AlongsideThePairComesAfterBothRenamesAndBeforeTheSync) {
  for (int secondRename : {0, EIO}) {
    SCOPED_TRACE(secondRename);
    testing::MemoryFileSystem memory;
    memory.addDirectory("/league");
    if (secondRename != 0) memory.fail({"rename", 2, secondRename});
    Directory league =
        memory.openDirectory(currentDirectory(LinkRule::kAny), "/league", LinkRule::kDataDirectory);
    ReplacementFile first(memory, memory);
    ReplacementFile second(memory, memory);
    ASSERT_TRUE(first.create(league, "KVSCORES.ANS") && second.create(league, "KVSCORES.TXT"));
    ASSERT_TRUE(first.finish() && second.finish());
    LockWait wait;
    std::vector<std::string> before;
    commitPair(memory, memory, first, second, wait, [&] { before = memory.events(); });
    if (secondRename != 0) {
      EXPECT_TRUE(before.empty());
      continue;
    }
    ASSERT_GE(before.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(before.end() - 5, before.end()),
              (std::vector<std::string>{"lock /league", "copy KVSCORES.ANS KVSCORES.ANS.4711.0.old",
                                        "hold", "rename KVSCORES.ANS.4711.0.tmp KVSCORES.ANS",
                                        "rename KVSCORES.TXT.4711.0.tmp KVSCORES.TXT"}));
    const std::vector<std::string> after(memory.events().begin() + before.size(),
                                         memory.events().end());
    EXPECT_EQ(after, (std::vector<std::string>{"sync-dir /league", "release", "unlock"}));
  }
}

// The access control lists of the host as getfacl shows them, without its header.
std::string aclOf(const std::filesystem::path& path) {
  std::string command = "getfacl -cp '" + path.string() + "' 2>/dev/null";
  std::string text;
  if (std::FILE* out = ::popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) text += line;
    ::pclose(out);
  }
  return text;
}

bool setAcl(const std::string& arguments) {
  return std::system(("setfacl " + arguments + " 2>/dev/null").c_str()) == 0;
}

// On the host's disk, in a directory whose default list gives the user nobody rw-: a
// bulletin of mode 0640 without a list comes back as it was, without the default's entry, and
// one with its own list keeps that list, which denies the group the mask's rw-. The calls
// come in that order, on the temporary file, before it is synced.
TEST(ReplacementFile, AccessControlListsOfTheHostAreKeptAndNeverGained) {
  ScratchDirectory directory;
  testing::OpenedDirectory opened(directory.path());
  const std::filesystem::path plain = directory.path() / "KVSCORES.TXT";
  const std::filesystem::path listed = directory.path() / "KVSCORES.ANS";
  writeFile(plain, "previous plain");
  writeFile(listed, "previous ANSI");
  ::chmod(plain.c_str(), 0640);
  if (!setAcl("-m u:nobody:rw-,g::r--,m::rw-,o::r-- '" + listed.string() + "'") ||
      !setAcl("-d -m u::rw-,u:nobody:rw-,g::r--,o::--- '" + directory.path().string() + "'")) {
    GTEST_SKIP() << "no access control lists on " << directory.path();
  }
  const std::string listedBefore = aclOf(listed);
  ASSERT_NE(listedBefore.find("user:nobody:rw-"), std::string::npos) << listedBefore;
  testing::FaultyFileSystem recording;
  for (const char* name : {"KVSCORES.TXT", "KVSCORES.ANS"}) {
    ReplacementFile file(recording, recording);
    ASSERT_TRUE(file.create(opened, name));
    file.write("new");
    ASSERT_TRUE(file.finish());
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(aclOf(plain), "user::rw-\ngroup::r--\nother::---\n\n");
  struct stat status;
  ASSERT_EQ(::stat(plain.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(aclOf(listed), listedBefore);
  std::vector<std::string> attributes;
  for (const std::string& event : recording.events()) {
    if (!event.starts_with("sync-dir") && !event.starts_with("rename")) {
      attributes.push_back(event.substr(0, event.find(' ')));
    }
  }
  EXPECT_EQ(attributes, (std::vector<std::string>{"owner", "remove-acl", "mode", "sync", "owner",
                                                  "acl", "sync"}));
}

// A temporary name is the file's, the process id and a random part; a name that is taken is
// tried again with a new random part, a few times.
TEST(ReplacementFile, TakenNamesAreTriedAgainWithANewRandomPart) {
  testing::MemoryFileSystem memory;
  memory.addDirectory("/league");
  memory.writeFile("/league/KVSCORES.ANS.4711.3f.tmp", "taken");
  memory.writeFile("/league/KVSCORES.TXT.4711.0.tmp", "taken");
  memory.chooseRandomParts({0x3f, 0x9a0c});
  Directory league =
      memory.openDirectory(currentDirectory(LinkRule::kAny), "/league", LinkRule::kDataDirectory);
  ReplacementFile taken(memory, memory);
  ASSERT_TRUE(taken.create(league, "KVSCORES.ANS"));
  ReplacementFile always(memory, memory);
  EXPECT_FALSE(always.create(league, "KVSCORES.TXT"));
  EXPECT_TRUE(always.error().nameTaken());
  std::vector<std::string> creates;
  for (const std::string& event : memory.events()) {
    if (event.starts_with("create ")) creates.push_back(event.substr(7));
  }
  EXPECT_EQ(creates,
            (std::vector<std::string>{"KVSCORES.ANS.4711.3f.tmp", "KVSCORES.ANS.4711.9a0c.tmp",
                                      "KVSCORES.TXT.4711.0.tmp", "KVSCORES.TXT.4711.0.tmp",
                                      "KVSCORES.TXT.4711.0.tmp", "KVSCORES.TXT.4711.0.tmp"}));
}

// The host's random parts differ from name to name.
TEST(ReplacementFile, HostsNamesCannotBeForeseen) {
  std::set<std::string> names;
  for (int name = 0; name < 100; ++name) {
    names.insert(temporaryNameFor(realFileSystem(), "KVSCORES.ANS", "tmp"));
  }
  EXPECT_EQ(names.size(), 100u);
  EXPECT_TRUE(names.begin()->starts_with("KVSCORES.ANS." + std::to_string(::getpid()) + "."));
}

// The whole run waits at most what its LockWait holds for the locks of its pairs, in all: a
// first lock that another process holds for 6 seconds leaves 4 for the second.
TEST(ReplacementFile, LocksWaitAtMostWhatIsLeftOfTheRunsWait) {
  testing::MemoryFileSystem memory;
  memory.addDirectory("/league");
  memory.holdLocksFor(6000);
  Directory league =
      memory.openDirectory(currentDirectory(LinkRule::kAny), "/league", LinkRule::kDataDirectory);
  LockWait wait;
  std::vector<PairOutcome> outcomes;
  for (const char* form : {"KVSCORES", "KVPLAYER"}) {
    ReplacementFile first(memory, memory);
    ReplacementFile second(memory, memory);
    ASSERT_TRUE(first.create(league, std::string(form) + ".ANS"));
    ASSERT_TRUE(second.create(league, std::string(form) + ".TXT"));
    ASSERT_TRUE(first.finish() && second.finish());
    outcomes.push_back(commitPair(memory, memory, first, second, wait).outcome);
  }
  EXPECT_EQ(outcomes, (std::vector<PairOutcome>{PairOutcome::kInPlace, PairOutcome::kLocked}));
  EXPECT_EQ(wait.milliseconds, 0);
  EXPECT_FALSE(memory.exists("/league/KVPLAYER.TXT"));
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
    file.write(std::string("new ") + name);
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
