// Runs a program and prints its peak resident memory in kilobytes: the VmHWM of
// /proc/PID/status at the moment the program exits, which the launcher sees by tracing it
// to its exit (PTRACE_O_TRACEEXIT). That is the high-water mark of the program's own memory
// alone, exact at the time (its VmRSS then equals the Rss that smaps_rollup walks).
// wait4's ru_maxrss is not: exec folds the launcher's pre-exec mark into it (a child that
// touched 20 MB before exec reported 20,684 KB for /bin/true, whose VmHWM was 1,144 KB), and
// it takes the program's own from counters that lag the pages mapped (short by 100 to 300 KB
// beside VmHWM, kernel 7.3). It is printed only where the program cannot be traced.
//   kvscorer_peak PROGRAM [ARGUMENTS...]
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The kilobytes of the line `key` of /proc/PID/status; -1 where there is none.
long statusKilobytes(pid_t process, const char* key) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(process));
  char text[8192];
  const int file = ::open(path, O_RDONLY);
  if (file < 0) return -1;
  const ssize_t length = ::read(file, text, sizeof text - 1);
  ::close(file);
  if (length <= 0) return -1;
  text[length] = '\0';
  const char* line = std::strstr(text, key);
  return line != nullptr ? std::atol(line + std::strlen(key)) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  pid_t child = ::fork();
  if (child == 0) {
    int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDOUT_FILENO);
    const bool traced = ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0;
    if (traced) ::raise(SIGSTOP);  // for the launcher to set its options
    ::execv(argv[1], argv + 1);
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  long peak = -1;
  bool traced = false;
  for (;;) {
    if (::wait4(child, &status, 0, &usage) < 0) return 1;
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    int signal = WSTOPSIG(status);
    if (!traced && signal == SIGSTOP) {
      traced = ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT) == 0;
      signal = 0;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = statusKilobytes(child, "VmHWM:");
      signal = 0;
    } else if (signal == SIGTRAP) {
      signal = 0;  // the stop of the exec
    }
    ::ptrace(PTRACE_CONT, child, nullptr, signal);
  }
  std::printf("%ld\n", peak >= 0 ? peak : usage.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
