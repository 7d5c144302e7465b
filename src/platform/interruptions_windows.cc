// Signals on Windows: a console program there is ended by the console's own events rather
// than by POSIX signals, so a run that is ended early leaves its temporary files to the
// clean-up of the next run over the same directory.
#include "platform/interruptions.h"

namespace kvscorer {

void installInterruptionHandlers() {}
void noteTemporaryFile(const std::string&) {}
void forgetTemporaryFile(const std::string&) {}
void holdInterruptions() {}
void releaseInterruptions() {}

}  // namespace kvscorer
