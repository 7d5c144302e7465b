// The one seam through which the scorer touches the operating system's files.
//
// Every read of a bulletin or configuration file and every write of a ranking bulletin goes
// through a FileSystem, so that tests can swap in one that fails a chosen call. The real one,
// realFileSystem(), works on file descriptors of the host; paths are used as given.
#pragma once

#include <cstddef>
#include <string>

namespace kvscorer {

// The directory separator of file paths on this platform.
#ifdef _WIN32
inline constexpr char kDirectorySeparator = '\\';
#else
inline constexpr char kDirectorySeparator = '/';
#endif

// Joins the data directory, exactly as stored, and an upper-case file name. Never cuts.
std::string filePath(const std::string& dataDirectory, const char* fileName);

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading; -1 when it is missing, unreadable or not a file
  // (a directory, for instance).
  virtual int openForReading(const std::string& path) = 0;
  // Reads up to `size` bytes; 0 at the end of the file, -1 on a read error.
  virtual long read(int handle, char* buffer, std::size_t size) = 0;

  // Creates a new file that did not exist before, for writing; -1 when it cannot, with
  // errno set (EEXIST when the name is taken).
  virtual int createExclusive(const std::string& path) = 0;
  // Writes up to `size` bytes and returns how many were written, or -1 on an error.
  virtual long write(int handle, const char* data, std::size_t size) = 0;
  // Makes what was written durable before the file is renamed into place; -1 on an error.
  virtual int sync(int handle) = 0;
  // Closes a handle of either kind; -1 when the close reports an error.
  virtual int close(int handle) = 0;
  // Replaces `to` with `from` in one step; -1 on an error.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Gives an existing file a second name, without copying it; -1 on an error (ENOENT when
  // `existing` is missing).
  virtual int link(const std::string& existing, const std::string& newName) = 0;
  // Removes a file; -1 on an error.
  virtual int remove(const std::string& path) = 0;

  // Waits for and takes an exclusive lock on a directory, for the few steps in which a run
  // puts files into place that belong together; -1 when the directory cannot be locked.
  virtual int lockDirectory(const std::string& path) = 0;
  virtual void unlockDirectory(int handle) = 0;

  // True when `path` names nothing yet, or a file that may be replaced: a regular file that
  // is not marked read-only.
  virtual bool mayReplace(const std::string& path) = 0;
  // A number that tells this process apart from others running at the same time.
  virtual long processId() = 0;
};

// The file system of the host.
FileSystem& realFileSystem();

}  // namespace kvscorer
