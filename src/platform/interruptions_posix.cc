// Signals on POSIX systems. The handler only reads the table of temporary files and calls
// unlink(), raise() and the like, which are safe in a signal handler; the table's slots are
// atomic pointers, so that the handler sees each one either before or after a change.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/interruptions.h"

namespace kvscorer {
namespace {

// A pass has at most three temporary files at a time: the two forms and the copy of the
// previous ANSI form. A file that finds no slot is left to the clean-up of a later run.
constexpr int kSlots = 8;
std::atomic<char*> temporaryFiles[kSlots];
static_assert(std::atomic<char*>::is_always_lock_free);

const int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
int holdDepth = 0;

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

extern "C" void removeTemporaryFilesAndEnd(int signal) {
  int savedErrno = errno;
  for (std::atomic<char*>& slot : temporaryFiles) {
    if (const char* path = slot.load()) ::unlink(path);
  }
  errno = savedErrno;
  // The handler was reset to the default action on entry: the signal ends the process as
  // soon as the handler returns.
  ::raise(signal);
}

}  // namespace

void installInterruptionHandlers() {
  ::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = removeTemporaryFilesAndEnd;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals) {
    // A signal that the caller set to be ignored (nohup, for instance) stays ignored.
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    // All three are held while the handler runs, so that it runs once.
    action.sa_mask = endingSignals();
    ::sigaction(signal, &action, nullptr);
  }
}

void noteTemporaryFile(const std::string& path) {
  char* copy = ::strdup(path.c_str());
  if (copy == nullptr) return;
  for (std::atomic<char*>& slot : temporaryFiles) {
    char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, copy)) return;
  }
  std::free(copy);
}

void forgetTemporaryFile(const std::string& path) {
  for (std::atomic<char*>& slot : temporaryFiles) {
    char* noted = slot.load();
    if (noted != nullptr && path == noted && slot.compare_exchange_strong(noted, nullptr)) {
      std::free(noted);
      return;
    }
  }
}

void holdInterruptions() {
  if (holdDepth++ > 0) return;
  sigset_t set = endingSignals();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void releaseInterruptions() {
  if (--holdDepth > 0) return;
  sigset_t set = endingSignals();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace kvscorer
