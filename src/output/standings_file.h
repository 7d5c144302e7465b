// The files of the standings for the web (--json FILE, --html FILE): each replaced whole or
// not at all, as a bulletin is (platform/replacement_file.h): a temporary file beside it,
// synced, renamed into place, its directory synced after, its owner, mode and attributes
// kept, a link followed by the rule of its directory. It takes no lock: its one rename is
// whole. Their bytes are written as they are, in no DOS text. `path` is the file as the
// command line names it, found from `from` (the current directory), and as the messages show
// it.
#pragma once

#include <string>

#include "common/status.h"
#include "platform/directory.h"
#include "platform/file_replacer.h"
#include "platform/process.h"
#include "trust/standings_collision.h"

namespace kvscorer {

// What the message of a file of the standings at `path` that would take a guarded place
// says, without "kvscorer: " before it: "'PATH' is a file of the league, not a place for the
// standings", "'PATH' is where this run's output goes, not a place for the standings", or,
// of the page, "--json and --html both name 'PATH'".
std::string collisionText(Collision collision, const std::string& path);

// Replaces the file `path` with `bytes`. Fails, with the bulletins' messages, when it cannot.
// Where the file that it found to replace takes a place of `guarded` (found again there, on
// its directory's handle, in case a directory or a link changed since the command line was
// checked), it is not replaced, and the run fails with "kvscorer: " and collisionText().
// Gives where the file stands in `written`.
Status writeStandingsFile(FileReplacer& replacer, Process& process, const Directory& from,
                          const std::string& path, const std::string& bytes,
                          const GuardedPlaces& guarded, FilePlace* written = nullptr);

// Whether writeStandingsFile could replace the file, found without writing anything.
Status checkStandingsFile(FileReplacer& replacer, const Directory& from, const std::string& path);

}  // namespace kvscorer
