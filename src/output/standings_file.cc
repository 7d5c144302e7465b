/*
 * Replaces one standings file by way of a temporary file: create it, compare the target it found
 * with the guarded places, write, finish, commit. Each failing step returns its error at once, so
 * the commit is reached only after the bytes are finished and the target has proved to take no
 * guarded place.
 */
#include "output/standings_file.h"

#include "output/write_failures.h"
#include "platform/replacement_file.h"
#include "text/shown_text.h"

namespace kvscorer {

std::string collisionText(Collision collision, const std::string& path) {
  switch (collision) {
    case Collision::kFileOfTheLeague:
      return "'" + path + "' is a file of the league, not a place for the standings";
    case Collision::kRunsOutput:
      return "'" + path + "' is where this run's output goes, not a place for the standings";
    case Collision::kOtherStandings:
      return "--json and --html both name '" + path + "'";
    // No collision gives an empty text; writeStandingsFile() asks for the text only after ruling
    // this value out.
    case Collision::kNone:
      break;
  }
  return "";
}

Status writeStandingsFile(FileReplacer& replacer, Process& process, const Directory& from,
                          const std::string& path, const std::string& bytes,
                          const GuardedPlaces& guarded, FilePlace* written) {
  ReplacementFile file(replacer, process);
  if (!file.create(from, path)) {
    return cannotOpenForWriting(path, file.error(), file.failedDirectory());
  }
  // Only the temporary file, the run's own, stands there yet; it goes with `file`.
  if (const Collision collision = collisionOf(file.target().place, guarded);
      collision != Collision::kNone) {
    return Status::error("kvscorer: " + shownOnConsole(collisionText(collision, path)) + "\n");
  }
  file.write(bytes);
  if (!file.finish()) return cannotWrite(path, file.error());
  const PairResult result = commitAlone(replacer, process, file);
  switch (result.outcome) {
    case PairOutcome::kInPlace:
      // Set on this outcome alone: after a failure the caller's place keeps its old value.
      if (written != nullptr) *written = file.target().place;
      return Status();
    case PairOutcome::kNotDurable:
      return cannotWrite(path, result.durability);
    case PairOutcome::kLocked:  // a file alone takes no lock
    case PairOutcome::kFirstFailed:
    case PairOutcome::kSecondFailed:
      break;
  }
  return cannotWrite(path, file.error());
}

// Guarded places are not compared here, so a file that passes can still be refused by
// writeStandingsFile() for a collision.
Status checkStandingsFile(FileReplacer& replacer, const Directory& from, const std::string& path) {
  if (ReplacementCheck check = checkReplacement(replacer, from, path); check.error.failed()) {
    return cannotOpenForWriting(path, check.error, check.directory);
  }
  return Status();
}

}  // namespace kvscorer
