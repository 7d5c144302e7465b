// The host's own seam, where what it does cannot be had from a file system in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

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

}  // namespace
}  // namespace kvscorer
