// The leftovers of runs that were killed before they could clean up: temporary files named
// after the file that they were to replace, the process id of their run and a random part in
// hexadecimal ("KVSCORES.ANS.4711.9f3c0a17d2e4b658.tmp"), and copies of a previous form kept
// for a restore ("KVSCORES.ANS.4711.5be01c9a4d7f2e36.old"). Earlier versions numbered them
// instead ("KVSCORES.ANS.4711.0.tmp"), and those are leftovers too.
//
// A leftover is removed only when its run is surely gone and it was last modified more than
// ten minutes ago, so that the files of a live run, on this host or on another one that
// shares the directory, are never touched. A kept copy may be a second name of the previous
// form (a hard link), as old as that form, which stands only while its run holds the
// directory's lock: it is removed only under that lock. Only regular files are ever removed.
// Removing leftovers is best effort: a failure leaves them for a later run.
#pragma once

#include <string>
#include <vector>

#include "platform/file_replacer.h"
#include "platform/process.h"

namespace kvscorer {

// A name of a temporary file (`kind` "tmp") or kept copy ("old") of this process for the file
// named `fileName`, with a random part that no one can foresee: a new one at each call.
std::string temporaryNameFor(Process& process, const std::string& fileName, const char* kind);

// The process id in the name of a leftover for the file named `fileName` ("KVSCORES.ANS"),
// or -1 when `name` is not one.
long leftoverProcessId(const std::string& name, const std::string& fileName);

// Removes, beside each of `targets`, the leftovers of dead runs for that file.
void removeLeftovers(FileReplacer& replacer, Process& process,
                     const std::vector<ReplacementTarget>& targets);

}  // namespace kvscorer
