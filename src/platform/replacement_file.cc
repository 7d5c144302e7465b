#include "platform/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_path.h"
#include "platform/leftovers.h"

namespace kvscorer {
namespace {

constexpr int kNameAttempts = 100;

// Holds the lock of a directory while it lives. Without a lock (a directory that cannot be
// locked, as on some network shares), the files are still replaced one by one, each whole;
// only a lock that another process holds for too long stops the replacement.
class DirectoryLock {
 public:
  DirectoryLock(FileReplacer& replacer, const ReplacementTarget& target) : replacer_(replacer) {
    error_ = replacer_.lock(target, &handle_);
  }
  ~DirectoryLock() { replacer_.unlock(handle_); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool heldByAnother() const { return error_.lockHeld(); }

 private:
  FileReplacer& replacer_;
  int handle_ = -1;
  FileError error_;
};

class InterruptionsHeld {
 public:
  explicit InterruptionsHeld(Process& process) : process_(process) { process_.holdInterruptions(); }
  ~InterruptionsHeld() { process_.releaseInterruptions(); }
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  Process& process_;
};

// A copy of a file's previous contents, made under the lock just before the file is
// replaced, so that putting them back is a single rename that cannot fail half-way. It is
// removed when it is no longer needed, and kept only where putting it back failed.
class PreviousCopy {
 public:
  PreviousCopy(FileReplacer& replacer, Process& process, const ReplacementTarget& target)
      : replacer_(replacer), process_(process), target_(target) {}
  ~PreviousCopy() {
    if (handle_ >= 0) replacer_.close(handle_);
    if (!copy_.empty()) replacer_.remove(target_, copy_);
  }
  PreviousCopy(const PreviousCopy&) = delete;
  PreviousCopy& operator=(const PreviousCopy&) = delete;

  FileError take() {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = temporaryNameFor(process_, target_.name, "old", attempt);
      FileError error = replacer_.copyTarget(target_, name, &handle_, &kept_);
      if (!error.failed()) {
        copy_ = name;
        return {};
      }
      if (error.missing()) return {};  // nothing to keep: the file is new
      if (!error.nameTaken()) return error;
    }
    return FileError::system(EEXIST);
  }

  bool exists() const { return !copy_.empty(); }
  // The copy as messages show it.
  std::string shownCopy() const { return filePath(target_.directoryPath, copy_.c_str()); }

  // Puts the previous contents back, with what the previous file had of owner, group, mode
  // and attributes, or removes the file where there was none before.
  FileError putBack() {
    if (copy_.empty()) return replacer_.remove(target_, target_.name);
    // Best effort, as for any replacement; the copy is made durable only now, so that a run
    // that needs no restore does not pay for it.
    replacer_.keep(handle_, kept_);
    FileError error = replacer_.sync(handle_);
    FileError closed = replacer_.close(handle_);
    handle_ = -1;
    if (!error.failed()) error = closed;
    if (!error.failed()) error = replacer_.rename(target_, copy_, target_.name);
    copy_.clear();  // put back; or, where that failed, kept for the sysop
    return error;
  }

 private:
  FileReplacer& replacer_;
  Process& process_;
  const ReplacementTarget& target_;
  std::string copy_;
  int handle_ = -1;
  KeptAttributes kept_;
};

}  // namespace

bool ReplacementFile::create(const Directory& directory, const std::string& name) {
  discard();
  replacer_.release(target_);
  error_ = {};
  failedDirectory_.clear();
  used_ = 0;
  FileError error = replacer_.findTarget(directory, name, &target_);
  if (error.failed()) {
    failedDirectory_ = target_.failedDirectory;
    fail(error);
    return false;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temporary = temporaryNameFor(process_, target_.name, "tmp", attempt);
    error = replacer_.createTemporary(target_, temporary, &handle_);
    if (!error.failed()) {
      temporary_ = temporary;
      return true;
    }
    if (!error.nameTaken()) break;
  }
  handle_ = -1;
  if (!error.nameTaken()) failedDirectory_ = target_.directoryPath;
  fail(error);
  return false;
}

void ReplacementFile::writeBytes(std::string_view bytes) {
  if (handle_ < 0 || error_.failed() || !flush()) return;
  putLong(std::string(bytes));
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
  if (used_ > 0) {
    FileError error;
    // A write that a signal interrupted wrote nothing, and is made again.
    do {
      error = replacer_.write(handle_, buffer_, used_);
    } while (error.interrupted());
    fail(error);
  }
  used_ = 0;
  return !error_.failed();
}

bool ReplacementFile::finish() {
  if (handle_ < 0) return false;
  if (flush()) {
    // Best effort: a file system that keeps no owners (FAT) refuses, and the run goes on.
    replacer_.keep(handle_, target_.kept);
    fail(replacer_.sync(handle_));
  }
  fail(replacer_.close(handle_));
  handle_ = -1;
  return !error_.failed();
}

bool ReplacementFile::commit() {
  if (temporary_.empty() || handle_ >= 0 || error_.failed()) return false;
  fail(replacer_.rename(target_, temporary_, target_.name));
  if (error_.failed()) return false;
  temporary_.clear();
  return true;
}

void ReplacementFile::discard() {
  if (handle_ >= 0) replacer_.close(handle_);
  handle_ = -1;
  if (!temporary_.empty()) replacer_.remove(target_, temporary_);
  temporary_.clear();
}

ReplacementCheck checkReplacement(FileReplacer& replacer, const Directory& directory,
                                  const std::string& name) {
  ReplacementTarget target;
  ReplacementCheck check{replacer.findTarget(directory, name, &target), ""};
  if (check.error.failed()) {
    check.directory = target.failedDirectory;
  } else if ((check.error = replacer.checkCreatable(target)).failed()) {
    check.directory = target.directoryPath;
  }
  replacer.release(target);
  return check;
}

PairResult commitPair(FileReplacer& replacer, Process& process, ReplacementFile& first,
                      ReplacementFile& second) {
  PairResult result;
  DirectoryLock lock(replacer, first.target());
  if (lock.heldByAnother()) {
    result.outcome = PairOutcome::kLocked;
    return result;
  }
  PreviousCopy previous(replacer, process, first.target());
  if (FileError error = previous.take(); error.failed()) {
    first.fail(error);
    result.outcome = PairOutcome::kFirstFailed;
    return result;
  }
  InterruptionsHeld held(process);
  if (!first.commit()) {
    result.outcome = PairOutcome::kFirstFailed;
    return result;
  }
  if (!second.commit()) {
    result.outcome = PairOutcome::kSecondFailed;
    if (previous.exists()) result.keptCopy = previous.shownCopy();
    result.restore = previous.putBack();
    // The restore is made durable as far as it can be; the run fails anyway.
    replacer.syncDirectory(first.target());
    return result;
  }
  result.durability = replacer.syncDirectory(first.target());
  if (!result.durability.failed() &&
      second.target().directoryPath != first.target().directoryPath) {
    result.durability = replacer.syncDirectory(second.target());
  }
  if (result.durability.failed()) result.outcome = PairOutcome::kNotDurable;
  return result;
}

PairResult commitAlone(FileReplacer& replacer, Process& process, ReplacementFile& file) {
  PairResult result;
  DirectoryLock lock(replacer, file.target());
  if (lock.heldByAnother()) {
    result.outcome = PairOutcome::kLocked;
    return result;
  }
  InterruptionsHeld held(process);
  if (!file.commit()) {
    result.outcome = PairOutcome::kFirstFailed;
    return result;
  }
  result.durability = replacer.syncDirectory(file.target());
  if (result.durability.failed()) result.outcome = PairOutcome::kNotDurable;
  return result;
}

}  // namespace kvscorer
