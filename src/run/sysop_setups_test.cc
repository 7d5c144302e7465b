// The program on the setups that sysops really have: a data directory on a FAT file system
// (as DOS doors under an emulator share it), a nightly job under a strict umask, bulletins
// linked into a display folder, runs as root beside runs as the BBS's own user, and a
// console that goes away. Each runs the real program against the real file system.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchDirectory;
using testing::testdata;
using testing::writeFile;

constexpr uid_t kNobody = 65534;
constexpr gid_t kUsers = 100;
constexpr gid_t kNoGroup = 65534;
const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};
const std::string kExpected = "run/testdata/league-07/expected/";

// A bulletin with the date and time of its footer blanked out.
std::string timeless(std::string text) {
  std::size_t at = text.find("generated on ");
  if (at != std::string::npos) text.replace(at + 13, 22, 22, '#');
  return text;
}

struct Outcome {
  int status;  // the exit status, or 128 and the signal that ended the program
  std::string err;
};

// Runs the program in `directory`, after `prefix` (a umask, a change of user), with its
// standard output thrown away and its standard error kept.
Outcome runIn(const fs::path& directory, const std::string& prefix = "") {
  testing::ProgramRun run = testing::runProgram(directory, prefix);
  return {run.status, run.err};
}

void expectLeague07Bulletins(const fs::path& directory) {
  for (const char* bulletin : kBulletins) {
    EXPECT_EQ(timeless(readFile(directory / bulletin)),
              timeless(readFile(testdata(kExpected + bulletin))))
        << bulletin;
  }
}

std::vector<std::string> leftovers(const fs::path& directory) {
  std::vector<std::string> found;
  for (const std::string& name : testing::fileNames(directory)) {
    if (name.ends_with(".tmp") || name.ends_with(".old")) found.push_back(name);
  }
  return found;
}

class SysopSetups : public ::testing::Test {
 protected:
  SysopSetups() : league(scratch.path() / "league") {
    fs::create_directory(league);
    layLeague(league);
  }

  // The game's bulletins of league 07 and the plain forms of the run a week before, with a
  // configuration file whose data directory is the current directory.
  static void layLeague(const fs::path& directory) {
    testing::copyFiles(testdata("run/testdata/league-07/input"), directory);
    writeFile(directory / "KVSCORER.CFG", testing::dosLines({".", "07", "BBOO", "3", "2", "1"}));
  }

  static void requireSuperuser() {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to run the program as others";
  }

  ScratchDirectory scratch;
  fs::path league;
};

// A FAT file system keeps no hard links, owners or modes: fusefat refuses link(), chmod()
// and chown(). Every run over it must still replace the bulletins, not only the first. A
// FUSE server reports what owners it likes (here the superuser, for all), so a run of the
// superuser refuses to act there: the job runs as the BBS's user.
TEST_F(SysopSetups, FatDataDirectoryTakesOneRunAfterAnother) {
  const bool superuser = ::geteuid() == 0;
  const fs::path mount = scratch.path() / "fat";
  testing::FatFileSystem fat(mount);
  if (!fat.whyNot().empty()) GTEST_SKIP() << fat.whyNot();

  fs::create_directory(mount / "LEAGUE");
  layLeague(mount / "LEAGUE");
  if (superuser) {
    Outcome outcome = runIn(mount / "LEAGUE");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "Cannot act as the owner of .: its file system cannot vouch for owners; run the job "
              "as that user.\n");
    EXPECT_FALSE(fs::exists(mount / "LEAGUE" / "KVSCORES.ANS"));
  }
  const std::string asTheBbsUser =
      superuser ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Outcome outcome = runIn(mount / "LEAGUE", asTheBbsUser);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(leftovers(mount / "LEAGUE"), std::vector<std::string>{});
    if (run == 1) expectLeague07Bulletins(mount / "LEAGUE");
  }
  // Each run read back the plain forms of the run before: with the same game bulletins,
  // every previous rank is now the rank itself.
  for (const char* plain : {"KVSCORES.TXT", "KVPLAYER.TXT"}) {
    int rows = 0;
    std::istringstream lines(readFile(mount / "LEAGUE" / plain));
    for (std::string row; std::getline(lines, row);) {
      if (!row.starts_with("(")) continue;
      ++rows;
      EXPECT_EQ(std::stoi(row.substr(1, 3)), std::stoi(row.substr(row.size() - 4))) << row;
    }
    EXPECT_GT(rows, 0) << plain;
  }
}

// A run of the superuser acts as the owner of the data directory. Under a nightly job's umask
// 077 the bulletins it replaces keep their mode and owner, and their group where that owner
// belongs to it or the directory gives it (set-group-id); a new bulletin gets the usual
// permissions of the umask. The BBS's own user then replaces what the root run wrote, without
// any chown by hand.
TEST_F(SysopSetups, RootRunUnderAStrictUmaskActsAsTheOwnerAndKeepsModeAndOwner) {
  requireSuperuser();
  for (bool sharedGroup : {false, true}) {
    SCOPED_TRACE(sharedGroup ? "a directory whose group new files take" : "a plain directory");
    writeFile(league / "KVSCORES.ANS", "previous");
    fs::remove(league / "KVPLAYER.ANS");
    for (const char* bulletin : {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.TXT"}) {
      ASSERT_EQ(::chown((league / bulletin).c_str(), kNobody, kUsers), 0);
      ASSERT_EQ(::chmod((league / bulletin).c_str(), 0664), 0);
    }
    ASSERT_EQ(::chown(league.c_str(), kNobody, kUsers), 0);
    ASSERT_EQ(::chmod(league.c_str(), sharedGroup ? 02775 : 0775), 0);
    Outcome outcome = runIn(league, "umask 077 &&");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // nobody's own group, where the directory gives none: nobody is no member of users.
    const gid_t group = sharedGroup ? kUsers : kNoGroup;
    for (const char* bulletin : {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.TXT"}) {
      struct stat status;
      ASSERT_EQ(::stat((league / bulletin).c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, 0664u) << bulletin;
      EXPECT_EQ(status.st_uid, kNobody) << bulletin;
      EXPECT_EQ(status.st_gid, group) << bulletin;
    }
    struct stat created;
    ASSERT_EQ(::stat((league / "KVPLAYER.ANS").c_str(), &created), 0);
    EXPECT_EQ(created.st_mode & 07777, 0600u);
    EXPECT_EQ(created.st_uid, kNobody);
    EXPECT_EQ(leftovers(league), std::vector<std::string>{});

    // The BBS's own user replaces the bulletins that root wrote last night.
    outcome = runIn(league, "setpriv --reuid=65534 --regid=65534 --clear-groups");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(leftovers(league), std::vector<std::string>{});
  }
}

// A user who may not give a file away keeps at least its group, where the user belongs to
// it: the bulletins stay readable to the group that the BBS shows them with.
TEST_F(SysopSetups, UserOfTheGroupKeepsTheGroup) {
  requireSuperuser();
  writeFile(league / "KVSCORES.ANS", "previous");
  for (auto& entry : fs::directory_iterator(league)) {
    ASSERT_EQ(::chown(entry.path().c_str(), 0, kUsers), 0);
    ASSERT_EQ(::chmod(entry.path().c_str(), 0664), 0);
  }
  ASSERT_EQ(::chown(league.c_str(), 0, kUsers), 0);
  ASSERT_EQ(::chmod(league.c_str(), 0775), 0);
  Outcome outcome = runIn(league, "setpriv --reuid=65534 --regid=65534 --groups=100");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  for (const char* bulletin : {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.TXT"}) {
    struct stat status;
    ASSERT_EQ(::stat((league / bulletin).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0664u) << bulletin;
    EXPECT_EQ(status.st_gid, kUsers) << bulletin;
  }
}

// Bulletins linked into a display folder stay linked there: the files that the links point
// to are replaced, and a link that points nowhere yet gets its file. Messages show the
// bulletin's own path.
TEST_F(SysopSetups, LinkedBulletinsStayLinksAndTheirFilesAreReplaced) {
  const fs::path www = scratch.path() / "www";
  fs::create_directory(www);
  writeFile(www / "players.ans", "previous");
  fs::create_symlink("../www/scores.ans", league / "KVSCORES.ANS");
  fs::create_symlink(www / "players.ans", league / "KVPLAYER.ANS");
  Outcome outcome = runIn(league);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::is_symlink(league / "KVSCORES.ANS"));
  EXPECT_TRUE(fs::is_symlink(league / "KVPLAYER.ANS"));
  expectLeague07Bulletins(league);
  // The pair whose ANSI form is a link is locked where that form is replaced.
  EXPECT_EQ(testing::fileNames(www),
            (std::vector<std::string>{"KVSCORER.LCK", "players.ans", "scores.ans"}));
}

// A link that another user planted never makes a root run read or overwrite the file it
// points to. The previous plain form is read first, so that is where it is refused.
TEST_F(SysopSetups, LinkOfAnotherUserIsRefused) {
  requireSuperuser();
  const fs::path elsewhere = scratch.path() / "passwd";
  writeFile(elsewhere, "root:x:0:0");
  const std::string previousPlayers = readFile(league / "KVPLAYER.TXT");
  fs::remove(league / "KVPLAYER.TXT");
  fs::create_symlink(elsewhere, league / "KVPLAYER.TXT");
  ASSERT_EQ(::lchown((league / "KVPLAYER.TXT").c_str(), 4343, 4343), 0);
  Outcome outcome = runIn(league);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot read bulletin file (./KVPLAYER.TXT): Permission denied.\n");
  EXPECT_EQ(readFile(elsewhere), "root:x:0:0");
  EXPECT_FALSE(fs::exists(league / "KVPLAYER.ANS"));
  EXPECT_EQ(leftovers(league), std::vector<std::string>{});
}

// A bulletin keeps its access control list and the user's own extended attributes: a web
// server's user that an ACL lets read the bulletin keeps reading it, night after night.
TEST_F(SysopSetups, ReplacedBulletinKeepsItsAccessControlListAndAttributes) {
  ASSERT_EQ(std::system("command -v setfacl getfacl > /dev/null"), 0)
      << "setfacl or getfacl is missing: scripts/install-dependencies installs them (acl)";
  const fs::path plain = league / "KVSCORES.TXT";
  const std::string acl = "setfacl -m u:4343:rw '" + plain.string() + "' 2> /dev/null";
  if (std::system(acl.c_str()) != 0) {
    GTEST_SKIP() << "the scratch directory's file system takes no access control list";
  }
  const char kNote[] = "shown on the league's web page";
  if (::setxattr(plain.c_str(), "user.kvscorer.note", kNote, sizeof kNote - 1, 0) != 0) {
    GTEST_SKIP() << "the scratch directory's file system takes no user attribute: "
                 << std::strerror(errno);
  }
  auto aclOf = [&] {
    const fs::path out = scratch.path() / "acl.txt";
    EXPECT_EQ(std::system(("getfacl -c '" + plain.string() + "' > '" + out.string() + "'").c_str()),
              0);
    return readFile(out);
  };
  const std::string before = aclOf();
  ASSERT_NE(before.find("user:4343:rw-"), std::string::npos) << before;
  Outcome outcome = runIn(league);
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(aclOf(), before);
  char note[64] = {};
  EXPECT_EQ(::getxattr(plain.c_str(), "user.kvscorer.note", note, sizeof note),
            static_cast<ssize_t>(sizeof kNote - 1));
  EXPECT_STREQ(note, kNote);
}

// A bulletin with other hard links: the new bulletin goes in under its own name alone, the
// other names keep the previous one, and the sysop is told.
TEST_F(SysopSetups, HardLinkedBulletinWarnsThatItsOtherNamesKeepThePreviousOne) {
  writeFile(league / "KVSCORES.ANS", "previous system bulletin");
  fs::create_hard_link(league / "KVSCORES.ANS", scratch.path() / "scores.ans");
  fs::create_hard_link(league / "KVPLAYER.TXT", scratch.path() / "players-1.txt");
  fs::create_hard_link(league / "KVPLAYER.TXT", scratch.path() / "players-2.txt");
  const std::string previousPlayers = readFile(league / "KVPLAYER.TXT");
  Outcome outcome = runIn(league);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err,
            "Warning: ./KVSCORES.ANS has 1 other name (a hard link); it keeps the previous "
            "bulletin.\n"
            "Warning: ./KVPLAYER.TXT has 2 other names (hard links); they keep the previous "
            "bulletin.\n");
  expectLeague07Bulletins(league);
  EXPECT_EQ(readFile(scratch.path() / "scores.ans"), "previous system bulletin");
  EXPECT_EQ(readFile(scratch.path() / "players-2.txt"), previousPlayers);
}

// A console that went away (a pipe whose reader ended, as in "kvscorer | head") changes
// nothing of what the run does, and its messages on standard error still go out.
TEST_F(SysopSetups, ConsoleThatWentAwayChangesNothing) {
  for (bool configured : {true, false}) {
    SCOPED_TRACE(configured ? "a good run" : "a failing run");
    if (!configured) fs::remove(league / "KVSCORER.CFG");
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const fs::path err = scratch.path() / "err.log";
    pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(league.c_str()) != 0) ::_exit(127);
      ::dup2(ends[1], STDOUT_FILENO);
      int errors = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(errors, STDERR_FILENO);
      ::execl(KVSCORER_BINARY, KVSCORER_BINARY, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (configured) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(readFile(err), "");
      expectLeague07Bulletins(league);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(readFile(err),
                "Cannot open config file (KVSCORER.CFG): No such file or directory.\n");
    }
  }
}

}  // namespace
}  // namespace kvscorer
