// The signals that end a run early: termination, interruption and hang-up.
//
// A run that one of them ends first removes the temporary files that it made and had not yet
// put into place, then ends by that same signal, as it would have without a handler. Each
// temporary file is noted from the moment it is created until it is renamed or removed; the
// creation itself is never split from the note. A broken pipe never ends a run: a console
// that went away changes nothing of what the run does with its bulletins.
#pragma once

#include <string>

namespace kvscorer {

// Sets the handlers of the process; the program calls it once, before anything else.
void installInterruptionHandlers();

// Creates a file by `create` (which returns a handle, or -1) with the signals held back, and
// notes `path` as a temporary file of the run when it was created.
template <typename Create>
int createNoted(const std::string& path, Create&& create);

void noteTemporaryFile(const std::string& path);
void forgetTemporaryFile(const std::string& path);

// Holds back the signals that end a run until releaseInterruptions(); one that comes in the
// meantime takes effect then.
void holdInterruptions();
void releaseInterruptions();

template <typename Create>
int createNoted(const std::string& path, Create&& create) {
  holdInterruptions();
  int handle = create();
  if (handle >= 0) noteTemporaryFile(path);
  releaseInterruptions();
  return handle;
}

}  // namespace kvscorer
