// The messages of a file that the scorer could not replace, which the bulletins and the files
// of the standings for the web share. `path` is the file as messages show it.
#pragma once

#include <string>

#include "common/status.h"
#include "platform/file_error.h"

namespace kvscorer {

// "Cannot open PATH for writing: REASON.": refused for itself; or, where `failedDirectory`
// names the directory in which its temporary file was to be made, "Cannot open PATH for
// writing: REASON (directory DIRECTORY)."; where the way to that directory passes another
// user's, "Cannot act as the owner of DIRECTORY: the way to it passes through a directory of
// user UID."
Status cannotOpenForWriting(const std::string& path, const FileError& error,
                            const std::string& failedDirectory);
// "Cannot write PATH: REASON."
Status cannotWrite(const std::string& path, const FileError& error);
// "Cannot lock DIRECTORY: another process holds it."
Status cannotLock(const std::string& directory);

}  // namespace kvscorer
