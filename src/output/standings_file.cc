#include "output/standings_file.h"

#include "output/write_failures.h"
#include "platform/replacement_file.h"

namespace kvscorer {

Status writeStandingsFile(FileReplacer& replacer, Process& process, const Directory& from,
                          const std::string& path, const std::string& bytes) {
  ReplacementFile file(replacer, process);
  if (!file.create(from, path)) {
    return cannotOpenForWriting(path, file.error(), file.failedDirectory());
  }
  file.write(bytes);
  if (!file.finish()) return cannotWrite(path, file.error());
  const PairResult result = commitAlone(replacer, process, file);
  switch (result.outcome) {
    case PairOutcome::kInPlace:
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

Status checkStandingsFile(FileReplacer& replacer, const Directory& from, const std::string& path) {
  if (ReplacementCheck check = checkReplacement(replacer, from, path); check.error.failed()) {
    return cannotOpenForWriting(path, check.error, check.directory);
  }
  return Status();
}

}  // namespace kvscorer
