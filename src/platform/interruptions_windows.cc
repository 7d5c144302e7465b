// Interruptions on Windows: Ctrl+C, Ctrl+Break and the closing of the console window end a run
// by the console's own events, which the system delivers on a thread of its own. The handler
// waits while a pair is being put into place, removes the temporary files that the run made
// and had not yet put into place, and lets the event end the process as it would have. The
// temporary files are created so that they can be removed while they are open.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/interruptions.h"

namespace kvscorer {
namespace {

// A pass has at most three temporary files at a time: the two forms and the copy of the
// previous ANSI form. A file that finds no slot is left to the clean-up of a later run.
constexpr int kSlots = 8;
std::atomic<char*> temporaryFiles[kSlots];

std::atomic<int> holdDepth{0};
std::atomic<bool> ending{false};

void removeNotedFiles() {
  for (std::atomic<char*>& slot : temporaryFiles) {
    if (const char* path = slot.load()) DeleteFileA(path);
  }
}

std::string pathOf(const ReplacementTarget& target, const std::string& name) {
  return target.directoryPath.empty() ? name : target.directoryPath + "\\" + name;
}

BOOL WINAPI removeTemporaryFilesAndEnd(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  ending = true;
  // A pair that is being put into place is finished first, as the signals that end a run are
  // held back on other systems.
  while (holdDepth.load() > 0) Sleep(1);
  removeNotedFiles();
  return FALSE;  // the next handler, the system's own, ends the process
}

}  // namespace

void installInterruptionHandlers() {
  SetConsoleCtrlHandler(removeTemporaryFilesAndEnd, TRUE);
}

void noteTemporaryFile(const ReplacementTarget& target, const std::string& name) {
  const std::string path = pathOf(target, name);
  char* copy = static_cast<char*>(std::malloc(path.size() + 1));
  if (copy == nullptr) return;
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (std::atomic<char*>& slot : temporaryFiles) {
    char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, copy)) return;
  }
  std::free(copy);
}

void forgetTemporaryFile(const ReplacementTarget& target, const std::string& name) {
  const std::string path = pathOf(target, name);
  for (std::atomic<char*>& slot : temporaryFiles) {
    char* noted = slot.load();
    if (noted != nullptr && path == noted && slot.compare_exchange_strong(noted, nullptr)) {
      std::free(noted);
      return;
    }
  }
}

void holdInterruptions() {
  ++holdDepth;
  // The run is ending: nothing more is put into place.
  if (ending.load()) {
    --holdDepth;
    for (;;) Sleep(INFINITE);
  }
}

void releaseInterruptions() {
  --holdDepth;
}

void endForWantOfMemory() {
  removeNotedFiles();
  std::fflush(stdout);
  static const char kMessage[] = "Not enough memory.\n";
  DWORD written;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), kMessage, sizeof kMessage - 1, &written, nullptr);
  ExitProcess(1);
}

}  // namespace kvscorer
