// Which places the files of the standings for the web (--json, --html) may not take: a file
// of the league (its configuration, the game's bulletins of either game and kind, its
// bulletins, their state files and the lock file), the file that this run's standard output
// or standard error stands for (the log of a cron job), and each other's. The files of the
// archive of nights (--archive DIR: its mark, its index and its index's pages, its lock) take
// neither a file of the league nor a file of the standings.
//
// Two places are one where they are the same directory and their names are equal without
// regard to ASCII case, since FAT, SMB and case-folding file systems take such names for one
// file; this holds for a file that does not exist yet too. An existing file is also one with
// itself under another name (a hard link). Where more than one place is taken, the first of
// that order is the one said.
#pragma once

#include <cstddef>
#include <vector>

#include "trust/file_place.h"

namespace kvscorer {

enum class Collision : unsigned char {
  kNone,
  kFileOfTheLeague,
  kRunsOutput,      // standard output or standard error
  kOtherStandings,  // the other file of the standings
};

// What the files of the standings must not take.
struct GuardedPlaces {
  std::vector<FilePlace> league;      // the league's files, the configuration among them
  std::vector<FileIdentity> outputs;  // what standard output and standard error stand for
  std::vector<FilePlace> standings;   // the files of the standings already written
};

// Whether `a` and `b` are one place: known, the same directory and names equal without
// regard to ASCII case, or one existing file.
bool samePlace(const FilePlace& a, const FilePlace& b);

// What the file of the standings at `file` would take, of `guarded`.
Collision collisionOf(const FilePlace& file, const GuardedPlaces& guarded);

// Of the files of the standings that a command line names, in their order (the JSON file,
// then the page), the first collision: any file of the league first, then any output of the
// run, then two files in one place, which is said of the later one.
struct StandingsCollision {
  Collision collision = Collision::kNone;
  std::size_t file = 0;  // which of the files
  friend bool operator==(const StandingsCollision&, const StandingsCollision&) = default;
};
StandingsCollision firstCollision(const std::vector<FilePlace>& files,
                                  const GuardedPlaces& guarded);

// Of the files of the archive `archive`, in their order, the first that stands where a file of
// the league stands (kFileOfTheLeague, `file` the archive's file); else, of the files of the
// standings `files` (the JSON file, then the page), the first that stands where a file of the
// archive stands (kOtherStandings, `file` that file of the standings).
StandingsCollision firstArchiveCollision(const std::vector<FilePlace>& archive,
                                         const std::vector<FilePlace>& files,
                                         const GuardedPlaces& guarded);

}  // namespace kvscorer
