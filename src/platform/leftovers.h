// The leftovers of runs that were killed before they could clean up: temporary files named
// after the file that they were to replace, the process id of their run and a number
// ("KVSCORES.ANS.4711.0.tmp"), and copies of a previous form kept for a restore
// ("KVSCORES.ANS.4711.0.old").
//
// A leftover is removed only when its run is surely gone and it was last modified more than
// ten minutes ago, so that the files of a live run, on this host or on another one that
// shares the directory, are never touched. Only regular files are ever removed. Removing
// leftovers is best effort: a failure leaves them for a later run.
#pragma once

#include <string>
#include <vector>

#include "platform/file_replacer.h"
#include "platform/process.h"

namespace kvscorer {

// The name of a temporary file or kept copy of this process for the file named `fileName`:
// `attempt` steps over names that are taken.
std::string temporaryNameFor(Process& process, const std::string& fileName, const char* kind,
                             int attempt);

// The process id in the name of a leftover for the file named `fileName` ("KVSCORES.ANS"),
// or -1 when `name` is not one.
long leftoverProcessId(const std::string& name, const std::string& fileName);

// Removes, beside each of `targets`, the leftovers of dead runs for that file.
void removeLeftovers(FileReplacer& replacer, Process& process,
                     const std::vector<ReplacementTarget>& targets);

}  // namespace kvscorer
