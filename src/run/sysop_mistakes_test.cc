// What sysops get wrong, against the real file system and the real program: each mistake
// gets its clear message and status 1, and the previous bulletins are never lost. The
// program runs as an ordinary user (as "nobody" when the tests run as root), since file
// permissions do not hold back a superuser.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

constexpr uid_t kNobody = 65534;
const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};

struct Outcome {
  int status;
  std::string err;
};

class SysopMistakes : public ::testing::Test {
 protected:
  SysopMistakes() : league(scratch.path() / "league") {
    std::filesystem::create_directory(league);
    testing::copyFiles(testing::testdata("run/testdata/league-07/input"), league);
    writeFile(league / "KVSCORES.ANS", "earlier system bulletin");
    writeFile(league / "KVPLAYER.ANS", "earlier player bulletin");
    configure(".");
  }

  void configure(const std::string& dataDirectory) {
    writeFile(league / "KVSCORER.CFG",
              testing::dosLines({dataDirectory, "07", "BBOO", "3", "2", "1"}));
  }

  // Runs the program in the league's directory; the permissions of `path` are set to `mode`
  // just before.
  Outcome runWith(const std::string& path = "", mode_t mode = 0) {
    std::vector<std::string> files = testing::fileNames(league);
    for (const char* bulletin : kBulletins) earlier[bulletin] = readFile(league / bulletin);
    std::string unprivileged;
    std::string program = testing::scorerBinary();
    if (::geteuid() == 0) {
      std::filesystem::path top = league;
      for (auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        EXPECT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
      }
      EXPECT_EQ(::chown(top.c_str(), kNobody, kNobody), 0);
      unprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
      program = testing::scorerBinaryForEveryUser();
    }
    if (!path.empty()) ::chmod((league / path).c_str(), mode);
    // A run that waits for ever is stopped after a while, and then fails the test.
    const std::string command = "cd '" + league.string() + "' && timeout -s KILL 20 " +
                                unprivileged + "'" + program + "' > '" +
                                (scratch.path() / "out").string() + "' 2> '" +
                                (scratch.path() / "err").string() + "'";
    int status = std::system(command.c_str());
    if (!path.empty()) ::chmod((league / path).c_str(), 0755);
    EXPECT_NE(WEXITSTATUS(status), 128 + SIGKILL) << "the run did not end by itself";
    // The lock file of a pass that got as far as its lock stays, and the state file of a pass
    // whose bulletin went into place; nothing else is left.
    std::vector<std::string> left = testing::fileNames(league);
    for (const char* kept : {"KVSCORER.LCK", "KVSCORES.PRV", "KVPLAYER.PRV"}) {
      std::erase(left, kept);
      std::erase(files, kept);
    }
    EXPECT_EQ(left, files) << "a temporary file was left behind";
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(scratch.path() / "err")};
  }

  void expectEarlierBulletins() {
    for (const char* bulletin : kBulletins) {
      EXPECT_EQ(readFile(league / bulletin), earlier[bulletin]) << bulletin;
    }
  }

  ScratchDirectory scratch;
  std::filesystem::path league;
  std::map<std::string, std::string> earlier;
};

TEST_F(SysopMistakes, ReadOnlyBulletin) {
  ::chmod((league / "KVSCORES.TXT").c_str(), 0444);
  Outcome outcome = runWith();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open ./KVSCORES.TXT for writing: Permission denied.\n");
  expectEarlierBulletins();
}

// A refusal by the directory in which a bulletin's temporary file was to be made names that
// directory, for a run and for a check alike: a directory that the job's user may not write,
// a file system mounted read-only, and the display folder that a bulletin's link leads to. A
// target refused for itself keeps the shorter message (the other cases here).
TEST_F(SysopMistakes, RefusalByTheDirectoryNamesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to mount and to run as nobody";
  const std::filesystem::path www = scratch.path() / "www";
  const std::string dataDirectory = league.string();
  const struct {
    const char* what;
    std::function<void()> lay;
    std::function<void()> undo;
    std::string err;
  } cases[] = {
      {"a read-only directory", [&] { ::chmod(league.c_str(), 0555); },
       [&] { ::chmod(league.c_str(), 0755); },
       "Cannot open ./KVSCORES.ANS for writing: Permission denied (directory .).\n"},
      {"a read-only file system",
       [&] {
         ASSERT_EQ(std::system(("mount --bind '" + dataDirectory + "' '" + dataDirectory +
                                "' && mount -o remount,bind,ro '" + dataDirectory + "'")
                                   .c_str()),
                   0);
       },
       [&] { EXPECT_EQ(std::system(("umount '" + dataDirectory + "'").c_str()), 0); },
       "Cannot open ./KVSCORES.ANS for writing: Read-only file system (directory .).\n"},
      {"a link into a read-only display folder",
       [&] {
         std::filesystem::create_directory(www);
         ASSERT_EQ(::chown(www.c_str(), kNobody, kNobody), 0);
         ::chmod(www.c_str(), 0555);
         std::filesystem::remove(league / "KVSCORES.ANS");
         std::filesystem::create_symlink("../www/scores.ans", league / "KVSCORES.ANS");
         ASSERT_EQ(::lchown((league / "KVSCORES.ANS").c_str(), kNobody, kNobody), 0);
       },
       [&] {
         std::filesystem::remove(league / "KVSCORES.ANS");
         writeFile(league / "KVSCORES.ANS", "earlier system bulletin");
       },
       "Cannot open ./KVSCORES.ANS for writing: Permission denied (directory ./../www).\n"},
  };
  for (auto& entry : std::filesystem::recursive_directory_iterator(league)) {
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chown(league.c_str(), kNobody, kNobody), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.lay();
    for (const char* argument : {"", "--check"}) {
      SCOPED_TRACE(argument);
      std::map<std::string, std::string> before;
      for (const char* bulletin : kBulletins) before[bulletin] = readFile(league / bulletin);
      testing::ProgramRun outcome = testing::runProgram(
          league, "setpriv --reuid=65534 --regid=65534 --clear-groups",
          *argument != '\0' ? std::vector<std::string>{argument} : std::vector<std::string>{});
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.err, c.err);
      for (const char* bulletin : kBulletins) {
        EXPECT_EQ(readFile(league / bulletin), before[bulletin]) << bulletin;
      }
    }
    c.undo();
  }
}

// A data directory that cannot be opened fails at its first bulletin, and a hint names what
// is wrong with line 1, in the place of the hint at line 3.
TEST_F(SysopMistakes, MissingDataDirectoryOrAFileInItsPlace) {
  std::filesystem::create_directory(league / "locked");
  const struct {
    const char* dataDirectory;
    const char* locked;  // a directory of the league that the run may not open
    std::string err;
  } cases[] = {
      {"./missing", "",
       "Cannot open bulletin file (./missing/BBSREG.TXT): No such file or directory.\n"
       "Hint: line 1 of KVSCORER.CFG names ./missing, which does not exist.\n"},
      {"./BBSREG.TXT", "",
       "Cannot open bulletin file (./BBSREG.TXT/BBSREG.TXT): Not a directory.\n"
       "Hint: line 1 of KVSCORER.CFG names ./BBSREG.TXT, which is not a directory.\n"},
      {"./locked/league", "locked",
       "Cannot open bulletin file (./locked/league/BBSREG.TXT): Permission denied.\n"
       "Hint: line 1 of KVSCORER.CFG names ./locked/league, which the job's user may not "
       "open.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataDirectory);
    configure(c.dataDirectory);
    Outcome outcome = runWith(c.locked, 0);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    expectEarlierBulletins();
  }
}

TEST_F(SysopMistakes, BulletinThatIsADirectory) {
  std::filesystem::remove(league / "BBSSCORE.TXT");
  std::filesystem::create_directory(league / "BBSSCORE.TXT");
  Outcome outcome = runWith();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open bulletin file (./BBSSCORE.TXT): Is a directory.\n");
  expectEarlierBulletins();
}

TEST_F(SysopMistakes, OutputBulletinThatIsADirectory) {
  std::filesystem::remove(league / "KVPLAYER.ANS");
  std::filesystem::create_directory(league / "KVPLAYER.ANS");
  Outcome outcome = runWith();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open ./KVPLAYER.ANS for writing: Is a directory.\n");
  EXPECT_EQ(readFile(league / "KVPLAYER.TXT"), earlier["KVPLAYER.TXT"]);
}

// A FIFO, or a link to a device, where a file belongs is never read: a FIFO would hold the
// run in open() for ever, and /dev/zero would never end. It cannot be opened, like any file
// that cannot be read, and nothing of the pass is replaced.
TEST_F(SysopMistakes, FifoOrDeviceWhereAFileBelongs) {
  const struct {
    const char* file;
    bool fifo;
    std::string err;
    bool playerPass;
  } cases[] = {
      {"KVSCORER.CFG", true, "Cannot open config file (KVSCORER.CFG): Not a regular file.\n",
       false},
      {"BBSREG.TXT", true, "Cannot open bulletin file (./BBSREG.TXT): Not a regular file.\n",
       false},
      {"BBSSCORE.TXT", false, "Cannot open bulletin file (./BBSSCORE.TXT): Not a regular file.\n",
       false},
      {"BBSWORTH.TXT", true, "Cannot open bulletin file (./BBSWORTH.TXT): Not a regular file.\n",
       false},
      {"PLYREG.TXT", false, "Cannot open bulletin file (./PLYREG.TXT): Not a regular file.\n",
       true},
      {"PLYSCORE.TXT", true, "Cannot open bulletin file (./PLYSCORE.TXT): Not a regular file.\n",
       true},
      {"PLYWORTH.TXT", false, "Cannot open bulletin file (./PLYWORTH.TXT): Not a regular file.\n",
       true},
      // A previous plain form that cannot be read stops its pass: its ranks are never taken
      // for none.
      {"KVSCORES.TXT", true, "Cannot read bulletin file (./KVSCORES.TXT): Not a regular file.\n",
       false},
      {"KVPLAYER.TXT", false, "Cannot read bulletin file (./KVPLAYER.TXT): Not a regular file.\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string saved = readFile(league / c.file);
    std::filesystem::remove(league / c.file);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo((league / c.file).c_str(), 0644), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", league / c.file);
    }
    std::map<std::string, std::string> before;
    for (const char* bulletin : kBulletins) before[bulletin] = readFile(league / bulletin);
    Outcome outcome = runWith();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    for (const char* bulletin : kBulletins) {
      bool ofThisPass = std::string(bulletin).starts_with(c.playerPass ? "KVPLAYER" : "KVSCORES");
      if (ofThisPass) {
        EXPECT_EQ(readFile(league / bulletin), before[bulletin]) << bulletin;
      }
    }
    std::filesystem::remove(league / c.file);
    writeFile(league / c.file, saved);
  }
}

// Only a missing previous plain form means that there was no previous run. One that stands
// there but cannot be read stops the pass before anything of it is replaced.
TEST_F(SysopMistakes, UnreadablePreviousPlainForm) {
  Outcome outcome = runWith("KVSCORES.TXT", 0);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot read bulletin file (./KVSCORES.TXT): Permission denied.\n");
  expectEarlierBulletins();
}

// A directory where the previous plain form belongs is no previous run; the writer then
// says that it cannot replace it.
TEST_F(SysopMistakes, PreviousPlainFormThatIsADirectory) {
  std::filesystem::remove(league / "KVSCORES.TXT");
  std::filesystem::create_directory(league / "KVSCORES.TXT");
  Outcome outcome = runWith();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open ./KVSCORES.TXT for writing: Is a directory.\n");
  EXPECT_EQ(readFile(league / "KVSCORES.ANS"), earlier["KVSCORES.ANS"]);
}

TEST_F(SysopMistakes, UnreadableBulletin) {
  Outcome outcome = runWith("BBSWORTH.TXT", 0);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open bulletin file (./BBSWORTH.TXT): Permission denied.\n");
  expectEarlierBulletins();
}

}  // namespace
}  // namespace kvscorer
