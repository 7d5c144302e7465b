// The other users of a shared host against a run of the superuser: the BBS's user, who owns
// the data directory, and a stranger who may write it through its group. Whatever they lay
// or swap in the directory, a run never reads or writes a file that they could not, never
// waits for them for ever, and never hands them a bulletin to write into. Each case runs the
// real program as root against the real file system.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "testing/league_generator.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::readFile;
using testing::runProgram;
using testing::ScratchDirectory;
using testing::startAs;
using testing::stop;
using testing::testdata;
using testing::writeFile;

constexpr uid_t kBbsUser = 65534;  // nobody: a user with a passwd entry, as the BBS's user has
constexpr uid_t kStranger = 4343;
constexpr gid_t kUsers = 100;
const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};

// Everything outside `inside` under `top`: each path with its bytes, mode and owner, so that
// a write, a new file or a changed mode anywhere else shows.
std::map<std::string, std::string> everythingOutside(const fs::path& top, const fs::path& inside) {
  std::map<std::string, std::string> found;
  for (auto entry = fs::recursive_directory_iterator(top);
       entry != fs::recursive_directory_iterator(); ++entry) {
    if (entry->path() == inside) {
      entry.disable_recursion_pending();
      continue;
    }
    struct stat status;
    if (::lstat(entry->path().c_str(), &status) != 0) continue;
    std::string facts = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid);
    if (S_ISREG(status.st_mode)) facts += " " + readFile(entry->path());
    found[entry->path().string()] = facts;
  }
  return found;
}

class OtherUsers : public ::testing::Test {
 protected:
  OtherUsers() : league(scratch.path() / "league") {
    fs::create_directory(league);
    testing::copyFiles(testdata("run/testdata/league-07/input"), league);
    writeFile(league / "KVSCORER.CFG", testing::dosLines({".", "07", "BBOO", "3", "2", "1"}));
  }

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to act as the other users";
  }

  // Gives the league's directory, and everything in it, to `owner`, the directory writable
  // by the group users.
  void giveLeagueTo(uid_t owner) {
    for (auto& entry : fs::recursive_directory_iterator(league)) {
      ASSERT_EQ(::lchown(entry.path().c_str(), owner, kUsers), 0);
    }
    ASSERT_EQ(::chown(league.c_str(), owner, kUsers), 0);
    ASSERT_EQ(::chmod(league.c_str(), 0775), 0);
  }

  // A file that only the superuser may read, in a directory that only the superuser may enter.
  fs::path rootOnlyFile(const std::string& bytes) {
    fs::path directory = scratch.path() / "root-only";
    fs::create_directory(directory);
    ::chmod(directory.c_str(), 0700);
    writeFile(directory / "secret", bytes);
    ::chmod((directory / "secret").c_str(), 0600);
    return directory / "secret";
  }

  void link(const fs::path& to, const std::string& name, uid_t owner) {
    fs::remove(league / name);
    fs::create_symlink(to, league / name);
    ASSERT_EQ(::lchown((league / name).c_str(), owner, owner), 0);
  }

  ScratchDirectory scratch;
  fs::path league;
};

// A stranger who may write the directory swaps a link of their own with a link that the run
// may follow, again and again (renameat2 with RENAME_EXCHANGE), while the superuser's runs
// replace the bulletin behind that link: no run ever follows the stranger's link. Both in a
// directory of the superuser, whose runs act as the superuser, and in one of the BBS's user,
// whose runs act as that user, with a victim that that user may write, so that the kernel's
// checks alone are not what protects it.
TEST_F(OtherUsers, SwappedLinksNeverRedirectAReplacement) {
  constexpr int kRuns = 250;
  for (uid_t owner : {uid_t{0}, kBbsUser}) {
    SCOPED_TRACE(owner == 0 ? "a directory of the superuser" : "a directory of the BBS's user");
    fs::remove_all(scratch.path() / "victims");
    fs::create_directory(scratch.path() / "victims");
    writeFile(scratch.path() / "victims" / "victim", "the victim's own bytes");
    ASSERT_EQ(::chown((scratch.path() / "victims").c_str(), owner, owner), 0);
    ASSERT_EQ(::chown((scratch.path() / "victims" / "victim").c_str(), owner, owner), 0);
    ::chmod((scratch.path() / "victims" / "victim").c_str(), owner == 0 ? 0600 : 0644);
    fs::create_directories(league / "www");
    giveLeagueTo(owner);
    link("www/scores.ans", "KVSCORES.ANS", owner);
    link("../victims/victim", "SWAP", kStranger);
    const auto before = everythingOutside(scratch.path(), league);

    pid_t swapper = startAs(kStranger, kUsers, [&] {
      const std::string a = (league / "KVSCORES.ANS").string();
      const std::string b = (league / "SWAP").string();
      for (;;) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    });
    int succeeded = 0;
    for (int run = 0; run < kRuns; ++run) {
      ProgramRun outcome = runProgram(league);
      ASSERT_TRUE(outcome.status == 0 || outcome.status == 1) << outcome.status;
      succeeded += outcome.status == 0;
    }
    stop(swapper);
    EXPECT_EQ(everythingOutside(scratch.path(), league), before);
    EXPECT_GT(succeeded, 0);
  }
}

// The BBS's user owns the directory, so a run of the superuser follows that user's links only
// once it acts as that user: a link to a file that only the superuser may write is then the
// kernel's to refuse, as for the BBS's user's own job.
TEST_F(OtherUsers, LinksOfTheDirectorysOwnerReachOnlyWhatTheOwnerMay) {
  const fs::path secret = rootOnlyFile("root's own bytes\n");
  giveLeagueTo(kBbsUser);
  link(secret, "KVSCORES.ANS", kBbsUser);
  ProgramRun outcome = runProgram(league);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Cannot open ./KVSCORES.ANS for writing: Permission denied (directory " +
                             secret.parent_path().string() + ").\n");
  EXPECT_EQ(readFile(secret), "root's own bytes\n");

  // The owner's own link to a file of the owner's is followed, and stays a link.
  fs::create_directory(scratch.path() / "www");
  ASSERT_EQ(::chown((scratch.path() / "www").c_str(), kBbsUser, kBbsUser), 0);
  link(scratch.path() / "www" / "scores.ans", "KVSCORES.ANS", kBbsUser);
  outcome = runProgram(league);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::is_symlink(league / "KVSCORES.ANS"));
  EXPECT_NE(readFile(scratch.path() / "www" / "scores.ans").find("Overall Rankings"),
            std::string::npos);
  struct stat status;
  ASSERT_EQ(::stat((scratch.path() / "www" / "scores.ans").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kBbsUser);
}

// A run of the superuser takes a configuration only from the superuser, where no one else may
// change it, or from the owner of the data directory it names. Nothing of another file is
// ever shown.
// The refusal says the rule in a second line; where the configuration is not the superuser's
// and its line 1 names no directory that can be opened, the owner rule has no owner to
// match, and the line-1 hint says what to mend.
TEST_F(OtherUsers, ConfigurationThatAnotherUserControlsIsRefused) {
  const fs::path secret = rootOnlyFile("/etc/root-secret\r\n");
  const std::string refused =
      "Cannot open config file (KVSCORER.CFG): Permission denied.\n"
      "A run as root takes a configuration only from root or the data directory's owner, in a "
      "directory of either, and only if no group or other user may write it.\n";
  const struct {
    const char* what;
    std::function<void()> lay;
    int status;
    std::string err;
  } cases[] = {
      {"a link of the BBS's user to a file of the superuser's",
       [&] {
         giveLeagueTo(kBbsUser);
         link(secret, "KVSCORER.CFG", kBbsUser);
       },
       1, refused},
      {"a configuration of the superuser's that its group may write",
       [&] {
         ASSERT_EQ(::chown((league / "KVSCORER.CFG").c_str(), 0, kUsers), 0);
         ::chmod((league / "KVSCORER.CFG").c_str(), 0664);
       },
       1, refused},
      {"a configuration of a stranger's, for a directory of the BBS's user",
       [&] {
         giveLeagueTo(kBbsUser);
         ASSERT_EQ(::chown((league / "KVSCORER.CFG").c_str(), kStranger, kStranger), 0);
       },
       1, refused},
      {"a configuration of the BBS's user whose line 1 names a directory that is not there",
       [&] {
         writeFile(league / "KVSCORER.CFG",
                   testing::dosLines({"./gone", "07", "BBOO", "3", "2", "1"}));
         giveLeagueTo(kBbsUser);
       },
       1,
       "Cannot open config file (KVSCORER.CFG): Permission denied.\n"
       "Hint: line 1 of KVSCORER.CFG names ./gone, which does not exist.\n"},
      {"a configuration of the superuser's whose line 1 names a directory that is not there",
       [&] {
         writeFile(league / "KVSCORER.CFG",
                   testing::dosLines({"./gone", "07", "BBOO", "3", "2", "1"}));
         ::chmod((league / "KVSCORER.CFG").c_str(), 0644);
       },
       1,
       "Cannot open bulletin file (./gone/BBSREG.TXT): No such file or directory.\n"
       "Hint: line 1 of KVSCORER.CFG names ./gone, which does not exist.\n"},
      {"a configuration of the BBS's user, for the BBS's user's directory",
       [&] { giveLeagueTo(kBbsUser); }, 0, ""},
      {"a configuration of the superuser's that only the superuser may write",
       [&] { ::chmod((league / "KVSCORER.CFG").c_str(), 0644); }, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.lay();
    ProgramRun outcome = runProgram(league);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out.find("secret"), std::string::npos);
    // Back to a configuration of the superuser's in a directory of the superuser's.
    fs::remove(league / "KVSCORER.CFG");
    writeFile(league / "KVSCORER.CFG", testing::dosLines({".", "07", "BBOO", "3", "2", "1"}));
    giveLeagueTo(0);
  }
}

// Another user of the directory's group (the stranger) catches each temporary file as it is
// created (inotify) and tries to open it for writing until it can or the file is gone, to
// write into the bulletin once it is in place. Each descriptor it got is reported as the
// file's name and its size then.
class CaughtTemporaryFiles {
 public:
  CaughtTemporaryFiles(const fs::path& league, const fs::path& report) : report_(report) {
    writeFile(report, "");
    ::chmod(report.c_str(), 0666);
    int ends[2];
    if (::pipe(ends) != 0) return;
    catcher_ = startAs(kStranger, kUsers, [&] {
      int watch = ::inotify_init();
      ::inotify_add_watch(watch, league.c_str(), IN_CREATE);
      char ready = 1;
      [[maybe_unused]] ssize_t written = ::write(ends[1], &ready, 1);
      alignas(inotify_event) char events[4096];
      for (;;) {
        ssize_t length = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < length;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          if (event->len == 0 || !std::string(event->name).ends_with(".tmp")) continue;
          // Tried again and again while it is refused, until it is gone.
          int opened;
          do {
            opened = ::open((league / event->name).c_str(), O_WRONLY);
          } while (opened < 0 && errno == EACCES);
          struct stat status;
          if (opened < 0 || ::fstat(opened, &status) != 0) continue;
          std::FILE* out = std::fopen(report.c_str(), "a");
          std::fprintf(out, "%.12s %lld\n", event->name, static_cast<long long>(status.st_size));
          std::fclose(out);
          ::close(opened);
        }
      }
    });
    char ready;
    [[maybe_unused]] ssize_t read = ::read(ends[0], &ready, 1);
    ::close(ends[0]);
    ::close(ends[1]);
  }
  ~CaughtTemporaryFiles() {
    if (catcher_ > 0) stop(catcher_);
  }
  CaughtTemporaryFiles(const CaughtTemporaryFiles&) = delete;
  CaughtTemporaryFiles& operator=(const CaughtTemporaryFiles&) = delete;

  // Each descriptor got: the bulletin's name and the size of its temporary file then.
  std::vector<std::pair<std::string, long long>> caught() const {
    std::vector<std::pair<std::string, long long>> found;
    std::istringstream opens(readFile(report_));
    std::string bulletin;
    long long size;
    while (opens >> bulletin >> size) found.emplace_back(bulletin, size);
    return found;
  }

 private:
  fs::path report_;
  pid_t catcher_ = -1;
};

// A bulletin under a umask of 002 is group-writable once it is whole, but no descriptor for
// writing can be had while it is being written: a temporary file is 0600 until it is
// complete. An open counts as caught while written where the file was shorter than the
// whole bulletin.
TEST_F(OtherUsers, TemporaryFilesCannotBeOpenedWhileTheyAreWritten) {
  testing::writeLeague(league, {.seed = 3}, ".");
  giveLeagueTo(kBbsUser);
  ASSERT_EQ(::chmod(league.c_str(), 02775), 0);
  // Two runs first, so that every run after them writes bulletins of one size: the rows of
  // the first show no previous rank, and are shorter.
  for (int run = 0; run < 2; ++run) ASSERT_EQ(runProgram(league, "umask 002 &&").status, 0);
  CaughtTemporaryFiles catcher(league, scratch.path() / "opened");
  for (int run = 0; run < 20; ++run) {
    ProgramRun outcome = runProgram(league, "umask 002 &&");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
  }
  int caughtWhileWritten = 0;
  for (const auto& [bulletin, size] : catcher.caught()) {
    caughtWhileWritten += size < static_cast<long long>(fs::file_size(league / bulletin));
  }
  EXPECT_EQ(caughtWhileWritten, 0) << "another user opened a temporary file for writing";
}

// The bulletins carry an access control list that lets a named user write them and their
// group only read them, though its mask is rw-: no moment of a replacement gives the group
// the mask's rights, not even once the temporary file is complete. In 300 runs the stranger
// of the group gets no descriptor for writing.
TEST_F(OtherUsers, AccessControlListThatDeniesTheGroupIsNeverOpenedAMoment) {
  testing::writeLeague(league, {.seed = 3}, ".");
  giveLeagueTo(kBbsUser);
  ASSERT_EQ(::chmod(league.c_str(), 02775), 0);
  for (int run = 0; run < 2; ++run) ASSERT_EQ(runProgram(league, "umask 002 &&").status, 0);
  for (const char* bulletin : kBulletins) {
    const std::string command =
        "setfacl -m u::rw-,u:4242:rw-,g::r--,m::rw-,o::r-- '" + (league / bulletin).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << "no access control lists here";
  }
  CaughtTemporaryFiles catcher(league, scratch.path() / "opened");
  for (int run = 0; run < 300; ++run) {
    ProgramRun outcome = runProgram(league, "umask 002 &&");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
  }
  EXPECT_EQ(catcher.caught().size(), 0u) << "another user opened a temporary file for writing";
  for (const char* bulletin : kBulletins) {
    const std::string command = "getfacl -cp '" + (league / bulletin).string() + "'";
    std::string acl;
    if (std::FILE* out = ::popen(command.c_str(), "r")) {
      char line[128];
      while (std::fgets(line, sizeof line, out) != nullptr) acl += line;
      ::pclose(out);
    }
    EXPECT_EQ(acl, "user::rw-\nuser:4242:rw-\ngroup::r--\nmask::rw-\nother::r--\n\n") << bulletin;
  }
}

// A user who may only read the directories (nobody, with no groups) takes the lock of the
// data directory and of the page's directory, as flock(1) takes it, and tries the lock file
// too: no run waits for that user.
TEST_F(OtherUsers, LockThatAReaderTakesHoldsUpNoRun) {
  for (const char* bulletin : kBulletins) writeFile(league / bulletin, "previous");
  fs::create_directory(league / "www");
  ::chmod(league.c_str(), 0755);
  ::chmod((league / "www").c_str(), 0755);
  ASSERT_EQ(runProgram(league).status, 0);  // the lock file is there, the run's own
  const std::string reader = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  pid_t holder = ::fork();
  if (holder == 0) {
    ::setpgid(0, 0);  // the holders' children, which hold the locks too, go with them
    const std::string hold = reader + "flock -x '" + league.string() + "' flock -x '" +
                             (league / "www").string() + "' sh -c \"flock -x -n '" +
                             (league / "KVSCORER.LCK").string() + "' true; sleep 60\"";
    ::execl("/bin/sh", "sh", "-c", hold.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The locks are taken once the holders run sleep.
  bool held = false;
  for (int wait = 0; wait < 100 && !held; ++wait) {
    held = std::system(("flock -n '" + (league / "www").string() + "' true").c_str()) != 0;
    if (!held) ::usleep(20000);
  }
  ASSERT_TRUE(held) << "the reader took no lock";
  int failures = 0;
  for (int run = 0; run < 5; ++run) {
    ProgramRun outcome = runProgram(league, "", {"--html", "www/index.html"});
    failures += outcome.status != 0;
    EXPECT_EQ(outcome.err, "");
  }
  ::kill(-holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(failures, 0);
  for (const char* bulletin : kBulletins) {
    EXPECT_TRUE(readFile(league / bulletin)
                    .starts_with(std::string(bulletin).ends_with(".ANS") ? "\e[?7h" : "Kelvaran"))
        << bulletin;
  }
}

// A stranger of the directory's group makes, before the runs, every temporary name that the
// runs of the next 300 process ids took in earlier versions (KVSCORES.ANS.<pid>.0.tmp to
// .99.tmp). Each run has a process-id namespace of its own, where its id is one of those 300:
// no run fails.
TEST_F(OtherUsers, TemporaryNamesThatAStrangerMadeBeforeStopNoRun) {
  giveLeagueTo(kBbsUser);
  for (int processId = 1; processId <= 300; ++processId) {
    for (int number = 0; number < 100; ++number) {
      const fs::path name = league / ("KVSCORES.ANS." + std::to_string(processId) + "." +
                                      std::to_string(number) + ".tmp");
      int made = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      ASSERT_GE(made, 0) << name;
      ASSERT_EQ(::fchown(made, kStranger, kUsers), 0);
      ::close(made);
    }
  }
  int failures = 0;
  for (int run = 0; run < 20; ++run) {
    ProgramRun outcome = runProgram(league, "unshare --pid --fork");
    failures += outcome.status != 0;
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_EQ(failures, 0);
  EXPECT_NE(readFile(league / "KVSCORES.ANS").find("Overall Rankings"), std::string::npos);
}

// Inputs linked elsewhere: a pseudo-file that never ends reads as the nothing that it says it
// holds (a link of the superuser's own), and a file of the superuser's is the kernel's to
// refuse, once a run acts as the BBS's user who linked it. Either way the run ends by itself,
// and publishes nothing of the file.
TEST_F(OtherUsers, InputsLinkedElsewhereEndAndShowNothingOfTheirFiles) {
  const fs::path secret = rootOnlyFile("(  1) root's secret line\r\n");
  const struct {
    fs::path to;
    uid_t owner;
    std::string err;
  } cases[] = {
      {"/proc/self/pagemap", 0,
       "Warning: ./BBSREG.TXT lists no entries.\n"
       "./BBSSCORE.TXT lists \"The Copper Lantern          \", which ./BBSREG.TXT does not.\n"},
      {secret, kBbsUser, "Cannot open bulletin file (./BBSREG.TXT): Permission denied.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to.string());
    giveLeagueTo(c.owner);
    link(c.to, "BBSREG.TXT", c.owner);
    ProgramRun outcome = runProgram(league);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    for (const char* bulletin : kBulletins) {
      EXPECT_EQ(readFile(league / bulletin).find("secret"), std::string::npos) << bulletin;
    }
  }
}

// Leftovers of dead runs that filled the disk are removed before anything is created, so the
// next run has the room that it needs.
TEST_F(OtherUsers, LeftoversThatFillTheDiskAreRemovedFirst) {
  const fs::path disk = scratch.path() / "disk";
  fs::create_directory(disk);
  ASSERT_EQ(std::system(("mount -t tmpfs -o size=1m tmpfs '" + disk.string() + "'").c_str()), 0);
  struct Unmount {
    fs::path disk;
    ~Unmount() { EXPECT_EQ(std::system(("umount '" + disk.string() + "'").c_str()), 0); }
  } unmount{disk};
  testing::copyFiles(league, disk);
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string chunk(64 * 1024, 'x');
  for (int leftover = 0;; ++leftover) {
    const fs::path name =
        disk / ("KVPLAYER.ANS." + std::to_string(dead) + "." + std::to_string(leftover) + ".tmp");
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    bool full = std::fwrite(chunk.data(), 1, chunk.size(), file) < chunk.size();
    full = std::fclose(file) != 0 || full;
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::minutes(11));
    if (full) break;
  }
  ProgramRun outcome = runProgram(disk);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  std::vector<std::string> files = testing::fileNames(league);
  files.insert(files.end(),
               {"KVPLAYER.ANS", "KVPLAYER.PRV", "KVSCORER.LCK", "KVSCORES.ANS", "KVSCORES.PRV"});
  std::sort(files.begin(), files.end());
  EXPECT_EQ(testing::fileNames(disk), files);
}

// A run of the superuser that cannot act as the directory's owner stops before it reads a
// bulletin: where it may not switch users, and where the owner is no user of the host.
TEST_F(OtherUsers, RunThatCannotActAsTheOwnerStops) {
  const struct {
    uid_t owner;
    const char* prefix;
    std::string err;
  } cases[] = {
      {kBbsUser, "setpriv --bounding-set=-setuid,-setgid",
       "Cannot act as the owner of .: Operation not permitted.\n"},
      {4242, "", "Cannot act as the owner of .: user 4242 has no passwd entry.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    giveLeagueTo(c.owner);
    ProgramRun outcome = runProgram(league, c.prefix);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.out.find("Reading"), std::string::npos);
    EXPECT_FALSE(fs::exists(league / "KVSCORES.ANS"));
  }
}

// Tonight's date, as the program's footer gives it: the local date.
std::string tonight() {
  const std::time_t now = std::time(nullptr);
  struct tm local;
  ::localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  return date;
}

// The archive of nights beside the league's page, a directory of the BBS's user that the
// stranger of its group may write too (a web server's group), with an earlier night in it.
// Whatever the stranger lays there (a link or a directory of their own where tonight's night
// belongs or in it, stray entries that the index names, a mark of their own), the run that acts
// as the BBS's user uses nothing of theirs, follows none of their links, and writes nothing of
// the league where they could change it.
TEST_F(OtherUsers, ArchiveThatAStrangerMayWriteTakesNothingOfTheirs) {
  const std::string date = tonight();
  const fs::path nights = scratch.path() / "www" / "nights";
  const fs::path victims = scratch.path() / "victims";
  const std::string notUsable = "Cannot keep the night in ../www/nights/" + date +
                                ": it is not a directory of the job's user that only that user "
                                "may write.\n";
  auto make = [](const fs::path& path, uid_t owner, mode_t mode) {
    fs::create_directories(path);
    ASSERT_EQ(::chown(path.c_str(), owner, kUsers), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  };
  auto plant = [](const fs::path& to, const fs::path& at) {
    fs::create_symlink(to, at);
    ASSERT_EQ(::lchown(at.c_str(), kStranger, kUsers), 0);
  };
  auto ofTheBbs = [](const fs::path& path, const std::string& bytes) {
    writeFile(path, bytes);
    ASSERT_EQ(::chown(path.c_str(), kBbsUser, kUsers), 0);
  };
  const struct {
    const char* what;
    std::function<void()> lay;
    int status;
    std::string err;
    bool bulletins;  // the pairs were written: the archive failed after them, or not at all
    bool kept;       // tonight's night is in the index
  } cases[] = {
      {"a link of the stranger's where tonight's night belongs",
       [&] { plant(victims, nights / date); }, 1, notUsable, true, false},
      {"a night's directory of the stranger's, 0777", [&] { make(nights / date, kStranger, 0777); },
       1, notUsable, true, false},
      {"a link of the stranger's at a file of tonight's night",
       [&] {
         make(nights / date, kBbsUser, 0755);
         plant(victims / "victim", nights / date / "KVSCORES.ANS");
       },
       0, "", true, true},
      {"a link of the stranger's at the index's page",
       [&] { plant(victims / "victim", nights / "index.html"); }, 0, "", true, true},
      {"stray entries that the index names: a link, a file named like a night, a night of the "
       "stranger's",
       [&] {
         plant(victims, nights / "2000-01-02");
         ofTheBbs(nights / "2000-01-03", "a file");
         make(nights / "2000-01-04", kStranger, 0755);
         make(nights / "2000-01-05", kBbsUser, 0755);  // a night that the index does not name
         ofTheBbs(nights / "NIGHTS.TXT",
                  "kvscorer nights 1\n2000-01-01\t*:Old\t*\n2000-01-02\t-:Link\t-\n"
                  "2000-01-03\t-:File\t-\n2000-01-04\t-:Stranger\t-\n");
       },
       0, "", true, true},
      {"another league's mark", [&] { ofTheBbs(nights / "LEAGUE.TXT", "Heron's Peak\n42\n"); }, 1,
       "Cannot keep the night in ../www/nights: it is the archive of Heron's Peak League 42.\n",
       false, false},
      {"a mark of the stranger's",
       [&] {
         writeFile(nights / "LEAGUE.TXT", "Hollow Kingdoms War\n07\n");
         ASSERT_EQ(::chown((nights / "LEAGUE.TXT").c_str(), kStranger, kUsers), 0);
       },
       1, "Cannot open archive (../www/nights/LEAGUE.TXT): Permission denied.\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(scratch.path() / "www");
    fs::remove_all(victims);
    for (const char* bulletin : kBulletins) fs::remove(league / bulletin);
    testing::copyFiles(testdata("run/testdata/league-07/input"), league);
    make(victims, kBbsUser, 0755);
    ofTheBbs(victims / "victim", "the victim's own bytes");
    giveLeagueTo(kBbsUser);
    make(scratch.path() / "www", kBbsUser, 0755);
    make(nights, kBbsUser, 0775);
    make(nights / "2000-01-01", kBbsUser, 0755);
    ofTheBbs(nights / "LEAGUE.TXT", "Hollow Kingdoms War\n07\n");
    ofTheBbs(nights / "NIGHTS.TXT", "kvscorer nights 1\n2000-01-01\t*:Old\t*\n");
    c.lay();
    const auto before = everythingOutside(victims, scratch.path() / "none");
    ProgramRun outcome = runProgram(league, "", {"--archive", "../www/nights"});
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(everythingOutside(victims, scratch.path() / "none"), before);
    EXPECT_EQ(fs::exists(league / "KVSCORES.ANS"), c.bulletins);
    const std::string index = readFile(nights / "NIGHTS.TXT");
    EXPECT_EQ(index.find(date) != std::string::npos, c.kept) << index;
    if (c.kept) {
      EXPECT_EQ(index, "kvscorer nights 1\n2000-01-01\t*:Old\t*\n" + date +
                           "\t-:Starfall Outpost BBS\t-:Sir Galen\n");
      for (const char* bulletin : kBulletins) {
        struct stat status;
        if (::lstat((nights / date / bulletin).c_str(), &status) != 0) {
          ADD_FAILURE() << bulletin << " is not in tonight's night";
          continue;
        }
        EXPECT_TRUE(S_ISREG(status.st_mode)) << bulletin;
        EXPECT_EQ(status.st_uid, kBbsUser) << bulletin;
        EXPECT_EQ(readFile(nights / date / bulletin), readFile(league / bulletin)) << bulletin;
      }
    }
    // Nothing of the run's stands in a directory of the stranger's.
    for (const fs::path& theirs : {nights / date, nights / "2000-01-04"}) {
      struct stat status;
      if (::lstat(theirs.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
          status.st_uid == kStranger) {
        EXPECT_TRUE(fs::is_empty(theirs)) << theirs;
      }
    }
  }
}

// A disk that fills up while tonight's night is written (a small tmpfs holds the archive): the
// run says which file could not be written, the bulletins and the page stay in place, the
// night's files that went in are whole, none is left half-written, and the index is as it was.
TEST_F(OtherUsers, FullDiskWhileANightIsWrittenLeavesTheIndexAsItWas) {
  const fs::path nights = scratch.path() / "nights";
  fs::create_directory(nights);
  ASSERT_EQ(std::system(("mount -t tmpfs -o size=96k tmpfs '" + nights.string() + "'").c_str()), 0);
  struct Unmount {
    fs::path disk;
    ~Unmount() { EXPECT_EQ(std::system(("umount '" + disk.string() + "'").c_str()), 0); }
  } unmount{nights};
  testing::writeLeague(league, {.seed = 3}, ".");
  ProgramRun outcome = runProgram(league, "", {"--html", "index.html", "--archive", "../nights"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(outcome.err.starts_with("Cannot write ../nights/" + tonight() + "/KVSCORES.") &&
              outcome.err.ends_with(": No space left on device.\n"))
      << outcome.err;
  EXPECT_NE(readFile(league / "index.html").find("Overall Rankings"), std::string::npos);
  EXPECT_EQ(testing::fileNames(nights),
            (std::vector<std::string>{tonight(), "KVSCORER.LCK", "LEAGUE.TXT"}));
  for (const std::string& name : testing::fileNames(nights / tonight())) {
    EXPECT_EQ(readFile(nights / tonight() / name), readFile(league / name)) << name;
  }
}

}  // namespace
}  // namespace kvscorer
