/*
 * Finds which file would land on a place already taken. samePlace() compares two places and
 * isAmong() carries it to a list, while the run's outputs, which have no name here, are matched by
 * file identity alone. collisionOf() judges one file; the other two functions judge whole lists
 * with one pass for each kind of collision, so the kind outranks the position in the list.
 */
#include "trust/standings_collision.h"

#include <algorithm>

namespace kvscorer {
namespace {

// Independent of the locale: bytes outside a to z stay as they are.
char foldedCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameNameInAnyCase(const std::string& a, const std::string& b) {
  // Both ends are given, so names of different lengths are unequal and nothing is read past the
  // shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return foldedCase(x) == foldedCase(y); });
}

// Two empty identities compare equal, so without `exists` a file not yet created would match an
// output that goes to no file.
bool isOutput(const FilePlace& file, const std::vector<FileIdentity>& outputs) {
  return file.known && file.file.exists &&
         std::find(outputs.begin(), outputs.end(), file.file) != outputs.end();
}

bool isAmong(const FilePlace& file, const std::vector<FilePlace>& places) {
  return std::any_of(places.begin(), places.end(),
                     [&](const FilePlace& place) { return samePlace(file, place); });
}

}  // namespace

bool samePlace(const FilePlace& a, const FilePlace& b) {
  if (!a.known || !b.known) return false;
  // Asked before the names, since a hard link may differ in both directory and name.
  if (a.file.exists && a.file == b.file) return true;
  return a.directory.exists && a.directory == b.directory && sameNameInAnyCase(a.name, b.name);
}

Collision collisionOf(const FilePlace& file, const GuardedPlaces& guarded) {
  if (isAmong(file, guarded.league)) return Collision::kFileOfTheLeague;
  if (isOutput(file, guarded.outputs)) return Collision::kRunsOutput;
  if (isAmong(file, guarded.standings)) return Collision::kOtherStandings;
  return Collision::kNone;
}

StandingsCollision firstCollision(const std::vector<FilePlace>& files,
                                  const GuardedPlaces& guarded) {
  // The whole list is passed before any output is asked about: for the log and then KVSCORES.ANS,
  // the answer is the league's file at 1, not the log at 0.
  for (std::size_t at = 0; at < files.size(); ++at) {
    if (isAmong(files[at], guarded.league)) return {Collision::kFileOfTheLeague, at};
  }
  for (std::size_t at = 0; at < files.size(); ++at) {
    if (isOutput(files[at], guarded.outputs)) return {Collision::kRunsOutput, at};
  }
  // Starts at 1, as the first file has none before it; a clash of files 0 and 1 is thus reported
  // as 1.
  for (std::size_t at = 1; at < files.size(); ++at) {
    const std::vector<FilePlace> before(files.begin(), files.begin() + static_cast<long>(at));
    if (isAmong(files[at], before)) return {Collision::kOtherStandings, at};
  }
  return {};
}

StandingsCollision firstArchiveCollision(const std::vector<FilePlace>& archive,
                                         const std::vector<FilePlace>& files,
                                         const GuardedPlaces& guarded) {
  // Places of an archive that could not be opened have `known` false, so they match nothing in
  // either pass.
  for (std::size_t at = 0; at < archive.size(); ++at) {
    if (isAmong(archive[at], guarded.league)) return {Collision::kFileOfTheLeague, at};
  }
  for (std::size_t at = 0; at < files.size(); ++at) {
    if (isAmong(files[at], archive)) return {Collision::kOtherStandings, at};
  }
  return {};
}

}  // namespace kvscorer
