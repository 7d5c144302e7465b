// A file that replaces another one whole, or not at all.
//
// Everything is written to a temporary file created exclusively beside the target, in DOS
// text ("\n" becomes CR LF, a lone "\r" stays a bare CR). Only commit() puts it in the
// target's place, by one rename; until then, and after any failure, the target stays byte
// for byte as it was and the temporary file is removed.
#pragma once

#include <cstddef>
#include <string>

#include "platform/dos_literal.h"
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

  // Formatted write of a literal of the program, in DOS text. A failure is remembered and
  // reported by finish().
  template <LiteralText Literal, typename... Arguments>
  void print(Arguments... arguments);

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
  // Room for `length` more characters: at the end of the buffer, after writing out what it
  // holds if need be, or for a piece longer than the buffer, in a scratch text of its own.
  char* reserve(std::size_t length) {
    if (sizeof buffer_ - used_ >= length) return buffer_ + used_;
    return reserveMore(length);
  }
  char* reserveMore(std::size_t length);
  // Takes the characters formatted into the room, up to `end`.
  void release(char* end) {
    if (scratchInUse_) {
      releaseScratch(end);
    } else {
      used_ = static_cast<std::size_t>(end - buffer_);
    }
  }
  void releaseScratch(char* end);
  std::string freeName(const char* suffix, int attempt) const;

  FileSystem& fileSystem_;
  std::string temporary_;
  std::string target_;
  std::string original_;  // the kept contents of the target, if any
  bool hadOriginal_ = false;
  int handle_ = -1;
  bool failed_ = false;
  std::size_t used_ = 0;
  std::string scratch_;
  bool scratchInUse_ = false;
  char buffer_[8192];
};

template <LiteralText Literal, typename... Arguments>
void ReplacementFile::print(Arguments... arguments) {
  if (handle_ < 0 || failed_) return;
  char* room = reserve(longestDos<Literal>(arguments...));
  release(formatDos<Literal>(room, arguments...));
}

}  // namespace kvscorer
