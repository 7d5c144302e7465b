// The signals that end a run early, and a run that runs out of memory.
//
// A run that a signal ends first removes the temporary files that it made and had not yet
// put into place, then ends by that same signal, as it would have without a handler. That
// holds for every signal whose default action ends the process, but for the faults of the
// program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT) and SIGKILL. Each
// temporary file is noted from the moment it is created until it is renamed or removed; the
// creation itself is never split from the note. A broken pipe never ends a run: a console
// that went away changes nothing of what the run does with its bulletins. A file size limit
// makes a write fail with its reason rather than end the run.
#pragma once

#include <string>

#include "platform/file_replacer.h"

namespace kvscorer {

// Sets the handlers of the process; the program calls it once, before anything else.
void installInterruptionHandlers();

// Creates the file `name` beside `target` by `create` (which returns a handle, or -1 where it
// made no file) with the signals held back, and notes it as a temporary file of the run when
// it was created.
template <typename Create>
int createNoted(const ReplacementTarget& target, const std::string& name, Create&& create);

void noteTemporaryFile(const ReplacementTarget& target, const std::string& name);
void forgetTemporaryFile(const ReplacementTarget& target, const std::string& name);

// Holds back the signals that end a run until releaseInterruptions(); one that comes in the
// meantime takes effect then.
void holdInterruptions();
void releaseInterruptions();

// Ends a run that ran out of memory: removes its temporary files, writes "Not enough
// memory." to standard error and exits with status 1, allocating nothing.
[[noreturn]] void endForWantOfMemory();

template <typename Create>
int createNoted(const ReplacementTarget& target, const std::string& name, Create&& create) {
  holdInterruptions();
  int handle = create();
  if (handle >= 0) noteTemporaryFile(target, name);
  releaseInterruptions();
  return handle;
}

}  // namespace kvscorer
