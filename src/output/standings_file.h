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

namespace kvscorer {

// Replaces the file `path` with `bytes`. Fails, with the bulletins' messages, when it cannot.
Status writeStandingsFile(FileReplacer& replacer, Process& process, const Directory& from,
                          const std::string& path, const std::string& bytes);

// Whether writeStandingsFile could replace the file, found without writing anything.
Status checkStandingsFile(FileReplacer& replacer, const Directory& from, const std::string& path);

}  // namespace kvscorer
