/*
 * Words the failures to open, write or lock a file as Status values for the caller. Messages that
 * end in the error's reason go through fileFailure; the others are put together here with their
 * own full stop and newline.
 */
#include "output/write_failures.h"

#include "text/shown_text.h"
#include "text/text_format.h"

namespace kvscorer {

Status cannotOpenForWriting(const std::string& path, const FileError& error,
                            const std::string& failedDirectory) {
  // A run of the superuser that stays so writes only on its own way (run/owner_switch.h).
  if (error.kind() == FileError::Kind::kForeignWay) {
    return fileFailure(formatText("Cannot act as the owner of %s", failedDirectory.c_str()), error);
  }
  // An empty directory means that the file itself was refused, so there is no second place to
  // name; otherwise the directory follows the reason in brackets.
  if (failedDirectory.empty()) {
    return fileFailure(formatText("Cannot open %s for writing", shownOnConsole(path).c_str()),
                       error);
  }
  return Status::error(formatText("Cannot open %s for writing: %s (directory %s).\n",
                                  shownOnConsole(path).c_str(), error.reason().c_str(),
                                  shownOnConsole(failedDirectory).c_str()));
}

Status cannotWrite(const std::string& path, const FileError& error) {
  return fileFailure(formatText("Cannot write %s", shownOnConsole(path).c_str()), error);
}

Status cannotLock(const std::string& directory) {
  return Status::error(
      formatText("Cannot lock %s: another process holds it.\n", shownOnConsole(directory).c_str()));
}

}  // namespace kvscorer
