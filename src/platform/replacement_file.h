// A file that replaces another one whole, or not at all.
//
// Everything is written to a temporary file created exclusively beside the target, in DOS
// text ("\n" becomes CR LF, a lone "\r" stays a bare CR). Only commit() puts it in the
// target's place, by one rename; until then, and after any failure, the target stays byte
// for byte as it was and the temporary file is removed.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace kvscorer {

// Holds the lock of the directory of `path` while it lives, so that runs over one data
// directory put their files into place one run at a time. Without a lock (a directory that
// cannot be locked), the files are still replaced one by one, each whole.
class DirectoryLock {
 public:
  DirectoryLock(FileSystem& fileSystem, const std::string& path);
  ~DirectoryLock() { fileSystem_.unlockDirectory(handle_); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  FileSystem& fileSystem_;
  int handle_;
};

class ReplacementFile {
 public:
  explicit ReplacementFile(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  ~ReplacementFile() { discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Starts the replacement of `target`. False when the target may not be replaced (it is
  // read-only or not a file) or no temporary file can be created beside it.
  bool create(const std::string& target);

  // Formatted writes. A failure is remembered and reported by finish(). `literal` is a format
  // of static storage, parsed once for all the writes that use it.
  void printList(const char* literal, std::va_list arguments);
  void write(std::string_view text);

  // Writes out what is buffered, makes it durable and closes the temporary file. False when
  // any write, the sync or the close failed.
  bool finish();
  // Renames the finished temporary file over the target. False when the rename failed.
  bool commit();
  // Closes and removes the temporary file, if any; the target is left alone.
  void discard();

  // For replacing two files as a pair: before commit(), holdOriginal() keeps the target's
  // present contents under a second name; after a commit() whose partner then failed,
  // restoreOriginal() puts them back (or removes the target if it did not exist before).
  // releaseOriginal() drops the kept contents. The target is never missing in between.
  bool holdOriginal();
  bool restoreOriginal();
  void releaseOriginal();

 private:
  bool flush();
  std::string freeName(const char* suffix, int attempt) const;

  FileSystem& fileSystem_;
  std::string temporary_;
  std::string target_;
  std::string original_;  // the kept contents of the target, if any
  bool hadOriginal_ = false;
  int handle_ = -1;
  bool failed_ = false;
  std::size_t used_ = 0;
  char buffer_[8192];
};

}  // namespace kvscorer
