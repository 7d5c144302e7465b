#include "platform/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/leftovers.h"

namespace kvscorer {
namespace {

constexpr int kNameAttempts = 100;

// Holds the lock of a directory while it lives. Without a lock (a directory that cannot be
// locked, as on some network shares), the files are still replaced one by one, each whole.
class DirectoryLock {
 public:
  DirectoryLock(FileSystem& fileSystem, const std::string& directory) : fileSystem_(fileSystem) {
    fileSystem_.lockDirectory(directory, &handle_);
  }
  ~DirectoryLock() { fileSystem_.unlockDirectory(handle_); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  FileSystem& fileSystem_;
  int handle_ = -1;
};

class InterruptionsHeld {
 public:
  explicit InterruptionsHeld(FileSystem& fileSystem) : fileSystem_(fileSystem) {
    fileSystem_.holdInterruptions();
  }
  ~InterruptionsHeld() { fileSystem_.releaseInterruptions(); }
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  FileSystem& fileSystem_;
};

// A copy of a file's previous contents, made before the file is replaced, so that putting
// them back is a single rename that cannot fail half-way. The copy is removed when it is no
// longer needed, and kept only where putting it back failed.
class PreviousCopy {
 public:
  explicit PreviousCopy(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  ~PreviousCopy() {
    if (!copy_.empty()) fileSystem_.remove(copy_);
  }
  PreviousCopy(const PreviousCopy&) = delete;
  PreviousCopy& operator=(const PreviousCopy&) = delete;

  FileError take(const std::string& file) {
    file_ = file;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = temporaryNameFor(fileSystem_, file, "old", attempt);
      FileError error = fileSystem_.copy(file, name);
      if (!error.failed()) {
        copy_ = name;
        return {};
      }
      if (error.missing()) return {};  // nothing to keep: the file is new
      if (!error.nameTaken()) return error;
    }
    return FileError::system(EEXIST);
  }

  // Puts the previous contents back, or removes the file where there was none before.
  FileError putBack() {
    if (copy_.empty()) return fileSystem_.remove(file_);
    // The copy was never synced: a run that needs no restore should not pay for it.
    int handle;
    if (!fileSystem_.openForReading(copy_, &handle).failed()) {
      fileSystem_.sync(handle);
      fileSystem_.close(handle);
    }
    FileError error = fileSystem_.rename(copy_, file_);
    copy_.clear();  // put back, or kept for the sysop where that failed
    return error;
  }

 private:
  FileSystem& fileSystem_;
  std::string file_;
  std::string copy_;
};

// The file that a replacement of `target` acts on, and what the replacement keeps of it; or
// why it may not be replaced.
FileError replaceableFile(FileSystem& fileSystem, const std::string& target, std::string* file,
                          Ownership* previous) {
  FileError error = fileSystem.resolveTarget(target, file);
  return error.failed() ? error : fileSystem.checkReplaceable(*file, previous);
}

}  // namespace

bool ReplacementFile::create(const std::string& target) {
  discard();
  error_ = {};
  used_ = 0;
  Ownership previous;
  FileError error = replaceableFile(fileSystem_, target, &file_, &previous);
  for (int attempt = 0; !error.failed() && attempt < kNameAttempts; ++attempt) {
    std::string name = temporaryNameFor(fileSystem_, file_, "tmp", attempt);
    error = fileSystem_.createExclusive(name, &handle_);
    if (!error.failed()) {
      temporary_ = name;
      // Best effort: a file system that keeps no owners (FAT) refuses, and the run goes on.
      if (previous.known) fileSystem_.keepOwnership(handle_, previous);
      return true;
    }
    if (!error.nameTaken()) break;
  }
  handle_ = -1;
  fail(error);
  return false;
}

// A piece longer than the whole buffer, which no piece of a bulletin is: the buffer is empty
// by now, and the piece goes out through it.
void ReplacementFile::putLong(const std::string& piece) {
  for (std::size_t at = 0; at < piece.size() && flush(); at += sizeof buffer_) {
    used_ = std::min(piece.size() - at, sizeof buffer_);
    std::memcpy(buffer_, piece.data() + at, used_);
  }
}

bool ReplacementFile::flush() {
  if (used_ > 0) fail(fileSystem_.write(handle_, buffer_, used_));
  used_ = 0;
  return !error_.failed();
}

bool ReplacementFile::finish() {
  if (handle_ < 0) return false;
  if (flush()) fail(fileSystem_.sync(handle_));
  fail(fileSystem_.close(handle_));
  handle_ = -1;
  return !error_.failed();
}

bool ReplacementFile::commit() {
  if (temporary_.empty() || handle_ >= 0 || error_.failed()) return false;
  fail(fileSystem_.rename(temporary_, file_));
  if (error_.failed()) return false;
  temporary_.clear();
  return true;
}

void ReplacementFile::discard() {
  if (handle_ >= 0) fileSystem_.close(handle_);
  handle_ = -1;
  if (!temporary_.empty()) fileSystem_.remove(temporary_);
  temporary_.clear();
}

FileError checkReplacement(FileSystem& fileSystem, const std::string& target) {
  std::string file;
  Ownership previous;
  FileError error = replaceableFile(fileSystem, target, &file, &previous);
  return error.failed() ? error : fileSystem.checkCreatable(directoryOf(file));
}

PairOutcome commitPair(FileSystem& fileSystem, ReplacementFile& first, ReplacementFile& second) {
  DirectoryLock lock(fileSystem, directoryOf(first.file()));
  removeLeftovers(fileSystem, {first.file(), second.file()});
  PreviousCopy previous(fileSystem);
  if (FileError error = previous.take(first.file()); error.failed()) {
    first.fail(error);
    return PairOutcome::kFirstFailed;
  }
  InterruptionsHeld held(fileSystem);
  if (!first.commit()) return PairOutcome::kFirstFailed;
  if (!second.commit()) {
    previous.putBack();
    return PairOutcome::kSecondFailed;
  }
  return PairOutcome::kInPlace;
}

}  // namespace kvscorer
