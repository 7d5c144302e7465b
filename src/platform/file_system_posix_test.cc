// The host's own seam, where what it does cannot be had from a file system in memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"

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

}  // namespace
}  // namespace kvscorer
