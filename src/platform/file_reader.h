// How the scorer reads its inputs: the configuration, the game's bulletins and the previous
// plain forms. Three calls, open, read and close, on files found from an opened directory.
//
// Only regular files are read, and never more than the size that the file had when it was
// opened: a FIFO, a device or a pseudo-file that never ends is refused or read as what it
// says it holds, so that no input holds a run for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/directory.h"
#include "platform/file_error.h"
#include "trust/file_place.h"

namespace kvscorer {

// What a run may need to know of a file it opened to read, taken from the opened file itself
// before any byte of it is read: who may change it, where it lies, and how long it is.
struct FileFacts {
  long owner = -1;
  bool writableByOthers = false;  // its group or anyone else may write it
  // The owner of the directory in which the lookup found it, where the lookup went part by
  // part (any rule but LinkRule::kAny); -1 otherwise.
  long directoryOwner = -1;
  std::uint64_t size = 0;  // when it was opened: no more of it is ever read
};

class FileReader {
 public:
  virtual ~FileReader() = default;

  // Opens the directory `path`, found from `from` by `links`, for the files of a run; the
  // result carries why where it could not be opened. Its owner, its file system's kind and
  // the owners on its way are those of the very directory opened. Its own files are looked
  // up by LinkRule::kActingUser.
  virtual Directory openDirectory(const Directory& from, const std::string& path,
                                  LinkRule links) = 0;
  virtual void closeDirectory(Directory& directory) = 0;
  // Opens the directory `name` (one part, no path) of `directory` as it stands there, never
  // through a link, for files that are the acting user's alone (Directory::ownFilesOnly), and
  // fills `facts` with its owner and whether its group or other users may write it. Shown as
  // `name` in `directory`; it carries why where it could not be opened (a link or no
  // directory there: "Too many levels of symbolic links", "Not a directory").
  virtual Directory openSubdirectory(const Directory& directory, const std::string& name,
                                     FileFacts* facts) = 0;

  // Opens the regular file `name` (a relative path) of `directory` for reading, without ever
  // waiting: a FIFO, a device or a directory is refused (kNotARegularFile, kIsADirectory).
  // Fills `facts` where it is given.
  virtual FileError open(const Directory& directory, const std::string& name, int* handle,
                         FileFacts* facts = nullptr) = 0;
  // Reads up to `size` bytes; `*count` is 0 at the end of the file. interrupted(): a signal
  // came before anything was read; the read may be made again.
  virtual FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) = 0;
  // Reads the file from its start again: the next read takes its first byte, and the reads
  // take no more than the size that it had when it was opened.
  virtual FileError rewind(int handle) = 0;
  virtual FileError close(int handle) = 0;

  // Where the file `name` of `directory` stands, or would stand once created, found one part
  // at a time with the links that the directory's rule allows, as a replacement of it would
  // find it; nothing of it is opened but to know what it is. Not known where no directory for
  // it can be found.
  virtual FilePlace locate(const Directory& directory, const std::string& name) = 0;
};

}  // namespace kvscorer
