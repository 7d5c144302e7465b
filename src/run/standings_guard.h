// The places that the files of the standings for the web may not take, found when a run
// starts, before anything is written (trust/standings_collision.h holds the rule): every file
// of the league in its data directory (run/league_files.h) and the configuration, each where
// it stands or would stand, and the files that the run's own output goes to. Each file is
// found as the run would find it to replace it: one part at a time, with the links of the
// user that the run acts as.
#pragma once

#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/file_reader.h"
#include "platform/process.h"
#include "trust/standings_collision.h"

namespace kvscorer {

// `configurationFrom` is the directory from which the configuration `configurationPath` was
// looked up, with its rule; `data` is the data directory, which may not have been opened.
GuardedPlaces guardedPlacesOf(FileReader& reader, Process& process,
                              const Directory& configurationFrom,
                              const std::string& configurationPath, const Directory& data);

// The usage error of the files of the standings `paths` (the JSON file first, then the
// page), found from `here`, where any takes a guarded place: the first of collisionText()
// that applies, by the order of trust/standings_collision.h; "" where none does.
std::string standingsCollisionOf(FileReader& reader, const Directory& here,
                                 const std::vector<std::string>& paths,
                                 const GuardedPlaces& guarded);

// The usage error of the archive at `archivePath` (as the command line gives it), whose own
// files `archiveNames` stand at `archive` (NightArchive::filePlaces), where one of them takes
// a file of the league ("'DIR/NAME' is a file of the league, not a place for its archive"),
// or the JSON file `jsonPath` or the page `htmlPath` (each "" where not asked for), found
// from `here`, takes one of them ("--archive and --json both name 'PATH'", and --html in the
// same way); "" where none does.
std::string archiveCollisionOf(FileReader& reader, const Directory& here,
                               const std::string& archivePath,
                               const std::vector<std::string>& archiveNames,
                               const std::vector<FilePlace>& archive, const std::string& jsonPath,
                               const std::string& htmlPath, const GuardedPlaces& guarded);

}  // namespace kvscorer
