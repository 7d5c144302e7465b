// Interruptions on Windows: a console program there is ended by the console's own events
// rather than by POSIX signals, so a run that is ended early leaves its temporary files to
// the clean-up of the next run over the same directory.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/interruptions.h"

namespace kvscorer {

void installInterruptionHandlers() {}
void noteTemporaryFile(const ReplacementTarget&, const std::string&) {}
void forgetTemporaryFile(const ReplacementTarget&, const std::string&) {}
void holdInterruptions() {}
void releaseInterruptions() {}

void endForWantOfMemory() {
  std::fflush(stdout);
  static const char kMessage[] = "Not enough memory.\n";
  DWORD written;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), kMessage, sizeof kMessage - 1, &written, nullptr);
  ExitProcess(1);
}

}  // namespace kvscorer
