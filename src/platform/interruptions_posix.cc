// Signals on POSIX systems. The handler only reads the table of temporary files and calls
// unlinkat(), raise() and the like, which are safe in a signal handler; the table's slots are
// atomic pointers, so that the handler sees each one either before or after a change.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/interruptions.h"
#include "platform/journal_stream.h"

namespace kvscorer {
namespace {

// A temporary file as the handler removes it: by its name in its directory's descriptor,
// which stays open while the file is noted.
struct NotedFile {
  int directory;
  char name[1];  // as long as the name, and its terminator
};

// A pass has at most three temporary files at a time: the two forms and the copy of the
// previous ANSI form. A file that finds no slot is left to the clean-up of a later run.
constexpr int kSlots = 8;
std::atomic<NotedFile*> temporaryFiles[kSlots];
static_assert(std::atomic<NotedFile*>::is_always_lock_free);

int holdDepth = 0;

// Every signal whose default action ends the process, but SIGKILL and SIGSTOP, which cannot
// be caught, the faults of the program itself, which must end it as they are, SIGPIPE, which
// never ends a run, and SIGXFSZ, which is ignored.
sigset_t endingSignals() {
  static const int kClassic[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,   SIGTERM,
                                 SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,  SIGSTKFLT, SIGPWR};
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kClassic) sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  return set;
}

void removeNotedFiles() {
  int savedErrno = errno;
  for (std::atomic<NotedFile*>& slot : temporaryFiles) {
    if (const NotedFile* noted = slot.load()) ::unlinkat(noted->directory, noted->name, 0);
  }
  errno = savedErrno;
}

extern "C" void removeTemporaryFilesAndEnd(int signal) {
  removeNotedFiles();
  // The handler was reset to the default action on entry: the signal ends the process as
  // soon as the handler returns.
  ::raise(signal);
}

}  // namespace

void installInterruptionHandlers() {
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  const sigset_t ending = endingSignals();
  struct sigaction action {};
  action.sa_handler = removeTemporaryFilesAndEnd;
  action.sa_flags = SA_RESETHAND;
  // Every ending signal is held while the handler runs, so that it runs once.
  action.sa_mask = ending;
  // One call for each signal sets the handler and tells what was there before. A signal that
  // the caller set to be ignored (nohup, for instance) gets that back and stays ignored; the
  // signals are held back meanwhile, so that none meets the handler in between, and one that
  // came is dropped as ignored.
  sigset_t held;
  ::sigprocmask(SIG_BLOCK, &ending, &held);
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (sigismember(&ending, signal) != 1) continue;
    struct sigaction previous {};
    if (::sigaction(signal, &action, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      ::sigaction(signal, &previous, nullptr);
    }
  }
  ::sigprocmask(SIG_SETMASK, &held, nullptr);
}

void noteTemporaryFile(const ReplacementTarget& target, const std::string& name) {
  void* storage = std::malloc(sizeof(NotedFile) + name.size());
  if (storage == nullptr) return;
  NotedFile* noted = static_cast<NotedFile*>(storage);
  noted->directory = target.directory;
  std::memcpy(noted->name, name.c_str(), name.size() + 1);
  for (std::atomic<NotedFile*>& slot : temporaryFiles) {
    NotedFile* empty = nullptr;
    if (slot.compare_exchange_strong(empty, noted)) return;
  }
  std::free(noted);
}

void forgetTemporaryFile(const ReplacementTarget& target, const std::string& name) {
  for (std::atomic<NotedFile*>& slot : temporaryFiles) {
    NotedFile* noted = slot.load();
    if (noted != nullptr && noted->directory == target.directory && name == noted->name &&
        slot.compare_exchange_strong(noted, nullptr)) {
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

void endForWantOfMemory() {
  removeNotedFiles();
  std::fflush(stdout);
  // A failure, which the journal files as an error where standard error goes to it.
  static const char kMessage[] = "<3>Not enough memory.\n";
  const std::size_t prefix = journalStreams().err ? 0 : 3;
  [[maybe_unused]] ssize_t written =
      ::write(STDERR_FILENO, kMessage + prefix, sizeof kMessage - 1 - prefix);
  ::_exit(1);
}

}  // namespace kvscorer
