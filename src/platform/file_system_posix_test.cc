// The host's own seam, where what it does cannot be had from a file system in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

volatile sig_atomic_t interruptions = 0;

extern "C" void noteInterruption(int) {
  interruptions = interruptions + 1;
}

// A write that a signal interrupts is made again: a write to a full pipe, interrupted by a
// handler installed without SA_RESTART, still writes all of its bytes once the pipe is
// drained.
TEST(HostFileSystem, InterruptedWriteIsMadeAgain) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // Fill the pipe, so that the next write waits for a reader.
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  const std::string chunk(4096, 'f');
  std::size_t filled = 0;
  for (ssize_t count; (count = ::write(ends[1], chunk.data(), chunk.size())) > 0;) {
    filled += static_cast<std::size_t>(count);
  }
  ASSERT_EQ(errno, EAGAIN);
  ::fcntl(ends[1], F_SETFL, 0);

  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = noteInterruption;
  action.sa_flags = 0;  // no SA_RESTART: the waiting write returns EINTR
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  interruptions = 0;

  const std::string bytes(100000, 'w');
  const pid_t writer = ::getpid();
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(ends[1]);
    ::usleep(50000);
    ::kill(writer, SIGUSR1);
    ::usleep(50000);
    std::size_t read = 0;
    char buffer[65536];
    for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
      read += static_cast<std::size_t>(count);
    }
    ::_exit(read == filled + bytes.size() ? 0 : 1);
  }
  ::close(ends[0]);
  FileError error = realFileSystem().write(ends[1], bytes.data(), bytes.size());
  ::close(ends[1]);
  int status = 0;
  ::waitpid(reader, &status, 0);
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_FALSE(error.failed()) << error.reason();
  EXPECT_EQ(interruptions, 1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader got fewer bytes";
}

// An input is read to the size that it had when it was opened, never further: a file that
// grows while it is read (a log, a bulletin that the game writes meanwhile) cannot hold the
// run. Both as a lookup part by part finds it and as the system's own open does.
TEST(HostFileSystem, InputThatGrowsWhileItIsReadEndsAtItsSizeWhenOpened) {
  testing::ScratchDirectory scratch;
  const std::string first(5000, 'a');
  testing::OpenedDirectory data(scratch.path());
  const Directory current = currentDirectory(LinkRule::kAny);
  for (const Directory* directory : {&data.get(), &current}) {
    const std::string name = directory == &current ? scratch.file("GROWS.TXT") : "GROWS.TXT";
    testing::writeFile(scratch.file("GROWS.TXT"), first);
    FileSystem& host = realFileSystem();
    int handle = -1;
    ASSERT_FALSE(host.open(*directory, name, &handle).failed());
    std::ofstream(scratch.file("GROWS.TXT"), std::ios::binary | std::ios::app)
        << std::string(70000, 'b');
    std::string read;
    char buffer[4096];
    for (std::size_t count = 1; count > 0;) {
      ASSERT_FALSE(host.read(handle, buffer, sizeof buffer, &count).failed());
      read.append(buffer, count);
    }
    host.close(handle);
    EXPECT_EQ(read, first) << name;
  }
}

// The copy of a previous bulletin, for a restore, is of the very file that findTarget checked
// and kept open, not of whatever its name stands for by the time of the copy.
TEST(HostFileSystem, CopyOfATargetIsOfTheFileThatWasFound) {
  testing::ScratchDirectory scratch;
  testing::writeFile(scratch.file("KVSCORES.ANS"), "the checked bulletin\n");
  testing::OpenedDirectory data(scratch.path());
  FileSystem& host = realFileSystem();
  ReplacementTarget target;
  ASSERT_FALSE(host.findTarget(data, "KVSCORES.ANS", &target).failed());
  testing::writeFile(scratch.file("OTHER"), "swapped in afterwards\n");
  ASSERT_EQ(::rename(scratch.file("OTHER").c_str(), scratch.file("KVSCORES.ANS").c_str()), 0);
  int copy = -1;
  KeptAttributes kept;
  ASSERT_FALSE(host.copyTarget(target, "COPY", &copy, &kept).failed());
  host.close(copy);
  host.release(target);
  EXPECT_EQ(testing::readFile(scratch.file("COPY")), "the checked bulletin\n");
}

// Where the kernel refuses the link from the descriptor (a descriptor opened before the run
// switched users, in a process that the switch left without access to its own /proc
// entries), the kept copy is still of the file that was found: a copy of its bytes.
TEST(HostFileSystem, CopyOfATargetOpenedBeforeASwitchOfUsersIsOfTheFileThatWasFound) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to switch users";
  testing::ScratchDirectory scratch;
  ASSERT_EQ(::chmod(scratch.path().c_str(), 0777), 0);
  testing::writeFile(scratch.file("KVSCORES.ANS"), "the checked bulletin\n");
  testing::OpenedDirectory data(scratch.path());
  FileSystem& host = realFileSystem();
  ReplacementTarget target;
  ASSERT_FALSE(host.findTarget(data, "KVSCORES.ANS", &target).failed());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) {
      ::_exit(2);
    }
    int copy = -1;
    KeptAttributes kept;
    if (host.copyTarget(target, "COPY", &copy, &kept).failed()) ::_exit(3);
    if (copy >= 0) host.close(copy);
    ::_exit(copy >= 0 ? 0 : 4);  // a copy, for neither link could be made
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  host.release(target);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testing::readFile(scratch.file("COPY")), "the checked bulletin\n");
}

// A rewrite leaves exactly what it wrote, over a file that was shorter, as long or longer, and
// into the very file that findTarget found.
TEST(HostFileSystem, RewriteLeavesExactlyWhatItWrote) {
  const std::string written = "KVSCORER STATE\nversion 1\n";
  for (const std::string& before : {std::string("short\n"), std::string(written.size(), 'x'),
                                    written + "and a longer tail of an earlier night\n"}) {
    testing::ScratchDirectory scratch;
    testing::writeFile(scratch.file("KVSCORES.PRV"), before);
    testing::OpenedDirectory data(scratch.path());
    FileSystem& host = realFileSystem();
    ReplacementTarget target;
    ASSERT_FALSE(host.findTarget(data, "KVSCORES.PRV", &target).failed());
    struct stat found;
    ASSERT_EQ(::stat(scratch.file("KVSCORES.PRV").c_str(), &found), 0);
    const std::vector<std::string_view> pieces = {"KVSCORER STATE\n", "version 1\n"};
    EXPECT_FALSE(host.rewrite(target, pieces).failed()) << before;
    host.release(target);
    struct stat after;
    ASSERT_EQ(::stat(scratch.file("KVSCORES.PRV").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, found.st_ino) << before;
    EXPECT_EQ(testing::readFile(scratch.file("KVSCORES.PRV")), written) << before;
  }
}

}  // namespace
}  // namespace kvscorer

namespace kvscorer {
namespace {

namespace fs = std::filesystem;

// A target in a scratch directory, for the directory's lock.
class LockedDirectory : public ::testing::Test {
 protected:
  LockedDirectory() : opened(scratch.path()) {
    EXPECT_FALSE(realFileSystem().findTarget(opened, "KVSCORES.ANS", &target).failed());
  }
  ~LockedDirectory() override { realFileSystem().release(target); }

  fs::path lockFile() const { return scratch.path() / kLockFileName; }

  testing::ScratchDirectory scratch;
  testing::OpenedDirectory opened;
  ReplacementTarget target;
};

// The lock is a lock of a file of its own, KVSCORER.LCK, made once by the run's user with
// mode 0600, which stays for the runs after: no user who may only read the directory can
// hold it.
TEST_F(LockedDirectory, LockFileIsTheRunsOwnAndStays) {
  FileSystem& host = realFileSystem();
  struct stat first;
  for (int lock = 0; lock < 2; ++lock) {
    LockWait wait;
    int handle = -1;
    ASSERT_FALSE(host.lock(target, wait, &handle).failed());
    host.unlock(handle);
    struct stat status;
    ASSERT_EQ(::lstat(lockFile().c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    if (lock == 0) first = status;
    EXPECT_EQ(status.st_ino, first.st_ino) << "the lock file was made again";
    EXPECT_EQ(wait.milliseconds, 10000);
  }
}

// A lock file that is a link, a FIFO or a file of another user could be held by another user,
// or lead elsewhere: it is replaced by a file of the run's own, and what a link led to stays.
TEST_F(LockedDirectory, LockFileThatIsNotTheUsersOwnIsReplaced) {
  const fs::path victim = scratch.path() / "victim";
  testing::writeFile(victim, "the victim's bytes");
  const struct {
    const char* what;
    std::function<void()> lay;
  } cases[] = {
      {"a link", [&] { fs::create_symlink(victim, lockFile()); }},
      {"a link that leads nowhere", [&] { fs::create_symlink("nowhere", lockFile()); }},
      {"a FIFO", [&] { ::mkfifo(lockFile().c_str(), 0666); }},
      {"a file of another user",
       [&] {
         testing::writeFile(lockFile(), "");
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(lockFile().c_str(), 4343, 4343), 0);
         }
       }},
  };
  for (const auto& c : cases) {
    if (std::string(c.what) == "a file of another user" && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.what);
    fs::remove(lockFile());
    c.lay();
    LockWait wait;
    int handle = -1;
    ASSERT_FALSE(realFileSystem().lock(target, wait, &handle).failed());
    struct stat locked, named;
    ASSERT_EQ(::fstat(handle, &locked), 0);
    realFileSystem().unlock(handle);
    ASSERT_EQ(::lstat(lockFile().c_str(), &named), 0);
    EXPECT_TRUE(S_ISREG(named.st_mode));
    EXPECT_EQ(named.st_uid, ::geteuid());
    EXPECT_EQ(named.st_ino, locked.st_ino);
    EXPECT_EQ(testing::readFile(victim), "the victim's bytes");
    EXPECT_FALSE(fs::exists(scratch.path() / "nowhere"));
  }
}

// A child that holds the lock file's lock until it is killed, and says when it holds it.
pid_t holdLock(const fs::path& file) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t child = ::fork();
  if (child == 0) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CREAT, 0600);
    if (descriptor < 0 || ::flock(descriptor, LOCK_EX) != 0) ::_exit(1);
    char held = 1;
    [[maybe_unused]] ssize_t written = ::write(ready[1], &held, 1);
    for (;;) ::pause();
  }
  char held = 0;
  [[maybe_unused]] ssize_t read = ::read(ready[0], &held, 1);
  ::close(ready[0]);
  ::close(ready[1]);
  return child;
}

// A lock that another process holds is waited for at most what is left of the run's wait,
// which it then uses up.
TEST_F(LockedDirectory, LockThatAnotherProcessHoldsFailsOnceTheWaitIsUsedUp) {
  pid_t holder = holdLock(lockFile());
  ASSERT_GT(holder, 0);
  LockWait wait{60};
  int handle = -1;
  FileError error = realFileSystem().lock(target, wait, &handle);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(error.lockHeld()) << error.reason();
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(wait.milliseconds, 0);
}

// Another run replaced the lock file while this one waited for the old one: the lock that it
// then gets is of a file that no longer has the name, so it locks the file that has it.
TEST_F(LockedDirectory, LockFileReplacedWhileWaitedForIsLockedUnderItsName) {
  const fs::path old = scratch.path() / "old-lock";
  pid_t holder = holdLock(lockFile());
  ASSERT_GT(holder, 0);
  pid_t replacer = ::fork();
  if (replacer == 0) {
    ::usleep(100000);  // while the lock is waited for
    fs::rename(lockFile(), old);
    testing::writeFile(lockFile(), "");
    ::chmod(lockFile().c_str(), 0600);
    ::kill(holder, SIGKILL);  // which lets go of the old one
    ::_exit(0);
  }
  LockWait wait;
  int handle = -1;
  FileError error = realFileSystem().lock(target, wait, &handle);
  ::waitpid(replacer, nullptr, 0);
  ::waitpid(holder, nullptr, 0);
  ASSERT_FALSE(error.failed()) << error.reason();
  struct stat locked, named;
  ASSERT_EQ(::fstat(handle, &locked), 0);
  ASSERT_EQ(::stat(lockFile().c_str(), &named), 0);
  EXPECT_EQ(locked.st_ino, named.st_ino) << "the lock is of a file that lost its name";
  realFileSystem().unlock(handle);
}

}  // namespace
}  // namespace kvscorer
