// The one seam through which the scorer touches the operating system's files.
//
// Every read of a bulletin or configuration file and every replacement of a ranking bulletin
// goes through a FileSystem, so that tests can swap in one that fails a chosen call. The
// real one, realFileSystem(), works on the host's files; paths are used as given. Every call
// that can fail returns a FileError, which is no error on success.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_error.h"

namespace kvscorer {

// The directory separator of file paths on this platform.
#ifdef _WIN32
inline constexpr char kDirectorySeparator = '\\';
#else
inline constexpr char kDirectorySeparator = '/';
#endif

// Joins the data directory, exactly as stored, and an upper-case file name. Never cuts.
std::string filePath(const std::string& dataDirectory, const char* fileName);
// The directory part of a path: "." for a bare name.
std::string directoryOf(const std::string& path);
// The last part of a path.
std::string nameOf(const std::string& path);

// What a replacement keeps of the file that it replaces: its permission bits, owner and
// group, where the platform has them.
struct Ownership {
  bool known = false;  // false: there was no previous file
  unsigned mode = 0;
  long owner = -1;
  long group = -1;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing regular file for reading, without ever waiting: a FIFO, a device or a
  // directory is refused (kNotARegularFile, kIsADirectory) and never read.
  virtual FileError openForReading(const std::string& path, int* handle) = 0;
  // Reads up to `size` bytes; `*count` is 0 at the end of the file.
  virtual FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) = 0;

  // Creates a new file that did not exist before, for writing, with the usual permissions
  // (0666 less the umask); nameTaken() when the name is taken.
  virtual FileError createExclusive(const std::string& path, int* handle) = 0;
  // Writes all of `size` bytes.
  virtual FileError write(int handle, const char* data, std::size_t size) = 0;
  // Makes what was written durable before the file is renamed into place.
  virtual FileError sync(int handle) = 0;
  // Closes a handle of either kind.
  virtual FileError close(int handle) = 0;
  // Replaces `to` with `from` in one step.
  virtual FileError rename(const std::string& from, const std::string& to) = 0;
  virtual FileError remove(const std::string& path) = 0;
  // Copies the regular file `from` to a new file `to`, created exclusively, with the
  // ownership of `from` where it can be kept. missing() when `from` does not exist.
  virtual FileError copy(const std::string& from, const std::string& to) = 0;

  // The file that a replacement of `path` acts on: `path` itself, or, where `path` is a
  // symbolic link that may be followed, the file that it points to (which need not exist).
  // A link is followed only where its owner is the user running the scorer, the superuser or
  // the owner of the directory that holds the link; any other is refused (kPermissionDenied),
  // so that a link planted by another user never redirects a replacement.
  virtual FileError resolveTarget(const std::string& path, std::string* file) = 0;
  // Whether `file` may be replaced: it is missing, or a regular file with write permission
  // that the process may write (a file without any write bit is read-only even to the
  // superuser). Fills in what the replacement keeps of it.
  virtual FileError checkReplaceable(const std::string& file, Ownership* previous) = 0;
  // Whether the process may create files in `directory`, found without creating one.
  virtual FileError checkCreatable(const std::string& directory) = 0;
  // Gives a new file the permission bits, owner and group of the file that it replaces, as
  // far as the process may set them. A failure here never fails a run.
  virtual FileError keepOwnership(int handle, const Ownership& previous) = 0;

  // Waits for and takes an exclusive lock on a directory, for the few steps in which a run
  // puts files into place that belong together.
  virtual FileError lockDirectory(const std::string& path, int* handle) = 0;
  virtual void unlockDirectory(int handle) = 0;

  // The names in a directory, without "." and "..".
  virtual FileError listDirectory(const std::string& path, std::vector<std::string>* names) = 0;
  // How many seconds ago a regular file was last modified; kNotARegularFile for anything
  // else, which is never taken for a leftover.
  virtual FileError secondsSinceModified(const std::string& path, long* seconds) = 0;

  // A number that tells this process apart from others running at the same time.
  virtual long processId() = 0;
  // False only where the process surely no longer runs.
  virtual bool processIsAlive(long processId) = 0;

  // Holds back the signals that end a run (termination, interruption, hang-up) until
  // releaseInterruptions(), so that no signal falls between two renames that belong together.
  virtual void holdInterruptions() = 0;
  virtual void releaseInterruptions() = 0;
};

// The file system of the host.
FileSystem& realFileSystem();

}  // namespace kvscorer
