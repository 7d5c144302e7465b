// Runs of the superuser on a shared host, against what the other users of a league can do:
// move a directory on the way while a run looks it up, through a link of theirs or without;
// replace the configuration, or make it a sparse file of gigabytes; count on the run keeping
// the superuser's groups; or have the files of the standings written into a directory of
// theirs. Each runs the real program as root against the real file system.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::runProgram;
using testing::ScratchDirectory;
using testing::writeFile;

constexpr uid_t kBbsUser = 65534;  // nobody: a user with a passwd entry, as the BBS's user has
constexpr uid_t kNoAccount = 4343;
constexpr gid_t kUsers = 100;
// The forms that only a run makes: the plain forms are among the league's inputs, from the run
// of a week before.
const char* const kNewForms[] = {"KVSCORES.ANS", "KVPLAYER.ANS"};
const std::string kRefused =
    "Cannot open config file (KVSCORER.CFG): Permission denied.\n"
    "A run as root takes a configuration only from root or the data directory's owner, in a "
    "directory of either, and only if no group or other user may write it.\n";

uid_t ownerOf(const fs::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_uid;
}

class SuperuserRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to act as the other users";
  }

  // The game's bulletins of league 07 in the new directory `directory`, all of `owner`'s, and
  // a configuration whose line 1 is `lineOne`.
  static void layLeague(const fs::path& directory, uid_t owner, const std::string& lineOne = ".") {
    fs::create_directories(directory);
    testing::copyFiles(testing::testdata("run/testdata/league-07/input"), directory);
    writeFile(directory / "KVSCORER.CFG",
              testing::dosLines({lineOne, "07", "BBOO", "3", "2", "1"}));
    for (auto& entry : fs::directory_iterator(directory)) {
      ASSERT_EQ(::lchown(entry.path().c_str(), owner, kUsers), 0);
    }
    ASSERT_EQ(::chown(directory.c_str(), owner, kUsers), 0);
  }

  static bool anyBulletinIn(const fs::path& directory) {
    for (const char* bulletin : kNewForms) {
      if (fs::exists(directory / bulletin)) return true;
    }
    return false;
  }

  ScratchDirectory scratch;
};

// The BBS's user owns W/bbs and moves its directory d, as fast as it can, between W/bbs/x (the
// league's directory) and W/pub, a world-writable directory of the superuser's (1777, like
// /tmp), where it laid a copy of the league's bulletins. Line 1 of the superuser's
// configuration names W/bbs/x/d/.., or W/bbs/league, the BBS user's own link to x/d/.. . Then
// ".." is, at times, W/pub. No run may write there: each acts as the BBS's user in W/bbs/x,
// or fails.
TEST_F(SuperuserRuns, DirectoryMovedDuringTheLookupNeverLeadsARunElsewhere) {
  constexpr int kRuns = 2000;
  const fs::path w = scratch.path() / "W";
  const fs::path x = w / "bbs" / "x";
  const fs::path pub = w / "pub";
  fs::create_directories(w / "bbs");
  ASSERT_EQ(::chown((w / "bbs").c_str(), kBbsUser, kBbsUser), 0);
  layLeague(x, kBbsUser);
  layLeague(pub, kBbsUser);
  ASSERT_EQ(::chown(pub.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(pub.c_str(), 01777), 0);
  fs::create_directory(x / "d");
  ASSERT_EQ(::chown((x / "d").c_str(), kBbsUser, kBbsUser), 0);
  fs::create_symlink("x/d/..", w / "bbs" / "league");
  ASSERT_EQ(::lchown((w / "bbs" / "league").c_str(), kBbsUser, kBbsUser), 0);

  for (const fs::path& lineOne : {x / "d" / "..", w / "bbs" / "league"}) {
    SCOPED_TRACE(lineOne.string());
    writeFile(scratch.path() / "KVSCORER.CFG",
              testing::dosLines({lineOne.string(), "07", "BBOO", "3", "2", "1"}));
    const pid_t flipper = testing::startAs(kBbsUser, kBbsUser, [&] {
      const std::string here = (x / "d").string();
      const std::string there = (pub / "d").string();
      for (;;) {
        ::rename(here.c_str(), there.c_str());
        ::rename(there.c_str(), here.c_str());
      }
    });
    int intoPub = 0;
    int actedAsTheOwner = 0;
    int failed = 0;
    for (int run = 0; run < kRuns; ++run) {
      fs::remove(x / "KVSCORES.ANS");
      const ProgramRun outcome = runProgram(scratch.path());
      if (anyBulletinIn(pub)) {
        ++intoPub;
        for (const char* bulletin : kNewForms) fs::remove(pub / bulletin);
      }
      if (outcome.status == 0) {
        // A bulletin made anew belongs to the user that the run acted as.
        actedAsTheOwner += ownerOf(x / "KVSCORES.ANS") == kBbsUser;
      } else {
        failed += outcome.status == 1;
      }
    }
    testing::stop(flipper);
    if (!fs::exists(x / "d")) fs::rename(pub / "d", x / "d");
    std::printf("%s: %d of %d runs acted as the BBS's user, %d failed, %d wrote into W/pub\n",
                lineOne.filename().c_str(), actedAsTheOwner, kRuns, failed, intoPub);
    EXPECT_EQ(intoPub, 0);
    EXPECT_EQ(actedAsTheOwner + failed, kRuns);
    EXPECT_GT(actedAsTheOwner, 0);
  }
}

// The configuration that a run of the superuser takes from the data directory's owner must be
// writable by no one else, and lie in a directory of that owner's. In the DOS layout the data
// directory (here 2770, shared with a group) holds the configuration: a member of the group may
// delete it and write its own, mode 0600, naming a league of its own; the run refuses it, and
// scores nothing. So it refuses the owner's own configuration that the group may write, as a
// umask of 002 makes it.
TEST_F(SuperuserRuns, ConfigurationThatAGroupMemberCouldWriteIsRefused) {
  const fs::path theirs = scratch.path() / "theirs";
  layLeague(theirs, kBbsUser);
  const struct {
    const char* what;
    uid_t owner;  // of the data directory
    uid_t configurationOwner;
    mode_t mode;
    std::string lineOne;
    int status;
  } cases[] = {
      {"replaced by a group member, naming the member's league", kNoAccount, kBbsUser, 0600,
       theirs.string(), 1},
      {"the owner's own, writable by the group", kBbsUser, kBbsUser, 0664, ".", 1},
      {"the owner's own, writable by no one else", kBbsUser, kBbsUser, 0644, ".", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path league = scratch.path() / "league";
    fs::remove_all(league);
    layLeague(league, c.owner);
    ASSERT_EQ(::chmod(league.c_str(), 02770), 0);
    fs::remove(league / "KVSCORER.CFG");
    writeFile(league / "KVSCORER.CFG", testing::dosLines({c.lineOne, "07", "BBOO", "3", "2", "1"}));
    ASSERT_EQ(::chown((league / "KVSCORER.CFG").c_str(), c.configurationOwner, kUsers), 0);
    ASSERT_EQ(::chmod((league / "KVSCORER.CFG").c_str(), c.mode), 0);
    const ProgramRun outcome = runProgram(league);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.status == 0 ? "" : kRefused);
    EXPECT_FALSE(anyBulletinIn(theirs));
    EXPECT_EQ(anyBulletinIn(league), c.status == 0);
  }
}

// A group member makes the owner's configuration, which the group may write, a sparse file of
// 4 GiB. A run of the superuser refuses it before it reads a byte of it; the owner's own job,
// which may take it, reads its first 64 KiB and no further: the six lines have not ended, so
// the file is too large. Counted by the kernel: every byte that the process read.
TEST_F(SuperuserRuns, SparseConfigurationOfGigabytesIsNeverReadWhole) {
  const fs::path league = scratch.path() / "league";
  layLeague(league, kBbsUser);
  ASSERT_EQ(::chmod((league / "KVSCORER.CFG").c_str(), 0664), 0);
  fs::resize_file(league / "KVSCORER.CFG", 0);
  fs::resize_file(league / "KVSCORER.CFG", std::uintmax_t{4} << 30);
  const struct {
    const char* what;
    std::vector<std::string> prefix;
    std::string err;
  } cases[] = {
      {"a run of the superuser", {}, kRefused},
      {"the owner's own job",
       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
       "Cannot open config file (KVSCORER.CFG): File too large.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::CountedRun counted = testing::runProgramCountingReads(league, c.prefix);
    std::printf("%s: %llu bytes read\n", c.what,
                static_cast<unsigned long long>(counted.bytesRead));
    EXPECT_EQ(counted.run.status, 1);
    EXPECT_EQ(counted.run.err, c.err);
    // The configuration's 64 KiB at most, and what loading the program (and the sanitizers'
    // runtime) reads: some tens of KiB. Configuration_test counts the configuration's bytes.
    EXPECT_LT(counted.bytesRead, 1024u * 1024) << counted.bytesRead << " bytes read";
  }
}

// A run of the superuser that acts as the BBS's user has that user's groups and no others: a
// bulletin that only the superuser's group may read stays closed to it, though the superuser's
// job had that group.
TEST_F(SuperuserRuns, RunThatActsAsTheOwnerHasOnlyTheOwnersGroups) {
  const fs::path league = scratch.path() / "league";
  layLeague(league, kBbsUser);
  ASSERT_EQ(::chown((league / "BBSREG.TXT").c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod((league / "BBSREG.TXT").c_str(), 0640), 0);
  const ProgramRun outcome = runProgram(league, "setpriv --groups=0");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open bulletin file (./BBSREG.TXT): Permission denied.\n");
  EXPECT_FALSE(anyBulletinIn(league));
}

// A run of the superuser that stays so (the league is the superuser's own) writes the files of
// the standings only on the superuser's own way: where the way to one passes a directory of
// another user's, who could move or swap what lies behind it, the run fails with the way's
// message and writes nothing there.
TEST_F(SuperuserRuns, StandingsOfARunThatStaysTheSuperuserGoOnlyOnItsOwnWay) {
  const fs::path league = scratch.path() / "league";
  layLeague(league, 0);
  fs::create_directories(scratch.path() / "www");
  fs::create_directories(scratch.path() / "bbs" / "www");
  ASSERT_EQ(::chown((scratch.path() / "bbs").c_str(), kBbsUser, kBbsUser), 0);
  const std::string way = ": the way to it passes through a directory of user 65534.\n";
  const struct {
    std::string file;
    int status;
    std::string err;
  } cases[] = {
      {"../www/standings.json", 0, ""},
      {"standings.json", 0, ""},
      {"../bbs/standings.json", 1, "Cannot act as the owner of ../bbs" + way},
      {"../bbs/www/standings.json", 1, "Cannot act as the owner of ../bbs/www" + way},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* check : {"--check", ""}) {
      std::vector<std::string> arguments = {"--json", c.file};
      if (*check != '\0') arguments.push_back(check);
      const ProgramRun outcome = runProgram(league, "", arguments);
      EXPECT_EQ(outcome.status, c.status) << check;
      EXPECT_EQ(outcome.err, c.err) << check;
    }
    EXPECT_EQ(fs::exists(league / c.file), c.status == 0);
  }
}

// The archive of a run of the superuser that stays so goes, like the files of the standings,
// only on the superuser's own way: an archive of another user's, or one below a directory of
// another user's, is refused before the first pair, with the way's message, and nothing is
// written there or in the data directory.
TEST_F(SuperuserRuns, ArchiveOfARunThatStaysTheSuperuserLiesOnItsOwnWay) {
  const fs::path league = scratch.path() / "league";
  layLeague(league, 0);
  fs::create_directories(scratch.path() / "www" / "nights");
  fs::create_directories(scratch.path() / "bbs" / "nights");
  fs::create_directories(scratch.path() / "bbs-nights");
  ASSERT_EQ(::chown((scratch.path() / "bbs").c_str(), kBbsUser, kBbsUser), 0);
  ASSERT_EQ(::chown((scratch.path() / "bbs-nights").c_str(), kBbsUser, kBbsUser), 0);
  const std::string way = ": the way to it passes through a directory of user 65534.\n";
  const struct {
    std::string archive;
    int status;
    std::string err;
  } cases[] = {
      {"../www/nights", 0, ""},
      {"../bbs/nights", 1, "Cannot act as the owner of ../bbs/nights" + way},
      {"../bbs-nights", 1, "Cannot act as the owner of ../bbs-nights" + way},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    for (const char* form : kNewForms) fs::remove(league / form);
    for (const char* check : {"--check", ""}) {
      std::vector<std::string> arguments = {"--archive", c.archive};
      if (*check != '\0') arguments.push_back(check);
      const ProgramRun outcome = runProgram(league, "", arguments);
      EXPECT_EQ(outcome.status, c.status) << check;
      EXPECT_EQ(outcome.err, c.err) << check;
    }
    EXPECT_EQ(fs::is_empty(league / c.archive), c.status != 0);
    EXPECT_EQ(anyBulletinIn(league), c.status == 0);
  }
}

}  // namespace
}  // namespace kvscorer
