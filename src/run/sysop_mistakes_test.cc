// What sysops get wrong, against the real file system and the real program: each mistake
// gets its clear message and status 1, and the previous bulletins are never lost. The
// program runs as an ordinary user (as "nobody" when the tests run as root), since file
// permissions do not hold back a superuser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    testing::copyFiles(testing::testdata("run/testdata/worked-example/input"), league);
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
    if (::geteuid() == 0) {
      std::filesystem::path top = league;
      for (auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        EXPECT_EQ(::chown(entry.path().c_str(), kNobody, kNobody), 0);
      }
      EXPECT_EQ(::chown(top.c_str(), kNobody, kNobody), 0);
      unprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    if (!path.empty()) ::chmod((league / path).c_str(), mode);
    const std::string command = "cd '" + league.string() + "' && " + unprivileged +
                                "'" KVSCORER_BINARY "' > '" + (scratch.path() / "out").string() +
                                "' 2> '" + (scratch.path() / "err").string() + "'";
    int status = std::system(command.c_str());
    if (!path.empty()) ::chmod((league / path).c_str(), 0755);
    EXPECT_EQ(testing::fileNames(league), files) << "a temporary file was left behind";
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
  EXPECT_EQ(outcome.err, "Cannot open ./KVSCORES.TXT for writing.\n");
  expectEarlierBulletins();
}

TEST_F(SysopMistakes, ReadOnlyDataDirectory) {
  Outcome outcome = runWith(".", 0555);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open ./KVSCORES.ANS for writing.\n");
  expectEarlierBulletins();
}

TEST_F(SysopMistakes, MissingDataDirectoryOrAFileInItsPlace) {
  configure("./missing");
  Outcome missing = runWith();
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Cannot open bulletin file (./missing/BBSREG.TXT).\n");
  configure("./BBSREG.TXT");
  Outcome file = runWith();
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.err, "Cannot open bulletin file (./BBSREG.TXT/BBSREG.TXT).\n");
  expectEarlierBulletins();
}

TEST_F(SysopMistakes, BulletinThatIsADirectory) {
  std::filesystem::remove(league / "BBSSCORE.TXT");
  std::filesystem::create_directory(league / "BBSSCORE.TXT");
  Outcome outcome = runWith();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open bulletin file (./BBSSCORE.TXT).\n");
  expectEarlierBulletins();
}

TEST_F(SysopMistakes, OutputBulletinThatIsADirectory) {
  std::filesystem::remove(league / "KVPLAYER.ANS");
  std::filesystem::create_directory(league / "KVPLAYER.ANS");
  Outcome outcome = runWith();
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open ./KVPLAYER.ANS for writing.\n");
  EXPECT_EQ(readFile(league / "KVPLAYER.TXT"), earlier["KVPLAYER.TXT"]);
}

TEST_F(SysopMistakes, UnreadableBulletin) {
  Outcome outcome = runWith("BBSWORTH.TXT", 0);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open bulletin file (./BBSWORTH.TXT).\n");
  expectEarlierBulletins();
}

}  // namespace
}  // namespace kvscorer
