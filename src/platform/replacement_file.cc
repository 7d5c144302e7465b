#include "platform/replacement_file.h"

#include "platform/file_path.h"
#include "platform/leftovers.h"
#include "trust/directory_sync.h"

namespace kvscorer {
namespace {

// A name that no one can foresee is taken only by chance, or by a leftover of a run of the
// same process id on another host: a few more tries, each with a new random part.
constexpr int kNameAttempts = 4;

// Holds the lock of a directory while it lives. Without a lock (a directory whose lock file
// cannot be made or locked, as on some network shares), the files are still replaced one by
// one, each whole; only a lock that another process holds for too long stops the replacement.
class DirectoryLock {
 public:
  DirectoryLock(FileReplacer& replacer, const ReplacementTarget& target, LockWait& wait)
      : replacer_(replacer) {
    error_ = replacer_.lock(target, wait, &handle_);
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

// Makes the renames in the target's directory durable, where its file system can.
FileError syncDirectoryOf(FileReplacer& replacer, const ReplacementTarget& target) {
  FileError error = replacer.syncDirectory(target);
  if (error.kind() == FileError::Kind::kSystem && directoryCannotBeSynced(error.systemCode())) {
    return {};
  }
  return error;
}

// A copy of a file's previous contents, made under the lock just before the file is
// replaced, so that putting them back is a single rename that cannot fail half-way: a second
// name of the file itself where its file system has hard links, else a copy of it. It is
// removed when it is no longer needed, and kept only where putting it back failed.
class PreviousCopy {
 public:
  PreviousCopy(FileReplacer& replacer, Process& process, const ReplacementTarget& target)
      : replacer_(replacer), process_(process), target_(target) {}
  ~PreviousCopy() {
    if (handle_ >= 0) replacer_.closeTemporary(handle_);
    if (!copy_.empty()) replacer_.remove(target_, copy_);
  }
  PreviousCopy(const PreviousCopy&) = delete;
  PreviousCopy& operator=(const PreviousCopy&) = delete;

  FileError take() {
    FileError error;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = temporaryNameFor(process_, target_.name, "old");
      error = replacer_.copyTarget(target_, name, &handle_, &kept_);
      if (!error.failed()) {
        copy_ = name;
        return {};
      }
      if (error.missing()) return {};  // nothing to keep: the file is new
      if (!error.nameTaken()) return error;
    }
    return error;
  }

  bool exists() const { return !copy_.empty(); }
  // The copy as messages show it.
  std::string shownCopy() const { return filePath(target_.directoryPath, copy_.c_str()); }

  // Puts the previous contents back, with what the previous file had of owner, group, mode
  // and attributes, or removes the file where there was none before.
  FileError putBack() {
    if (copy_.empty()) return replacer_.remove(target_, target_.name);
    FileError error;
    // A second name of the previous file is that file itself, durable as it was. A copy is
    // the run's own (0600) until now, as any temporary file, and is made durable only now, so
    // that a run that needs no restore does not pay for it.
    if (handle_ >= 0) {
      giveKeptAttributes(replacer_, handle_, kept_);
      error = replacer_.sync(handle_);
      FileError closed = replacer_.closeTemporary(handle_);
      handle_ = -1;
      if (!error.failed()) error = closed;
    }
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

void giveKeptAttributes(FileReplacer& replacer, int handle, const KeptAttributes& kept) {
  if (kept.previous && replacer.setOwner(handle, kept.owner, kept.group).failed()) {
    replacer.setOwner(handle, -1, kept.group);
  }
  if (!kept.accessControl.empty()) {
    // The list sets the permission bits, the group's to its mask: no chmod before it, which
    // would give the group the mask's rights for a moment, nor after it.
    replacer.setAccessControl(handle, kept.accessControl);
  } else if (!kept.previous || !replacer.removeAccessControl(handle).failed()) {
    replacer.setMode(handle, kept.mode);
  }
  for (const auto& [name, value] : kept.extended) {
    replacer.setExtendedAttribute(handle, name, value);
  }
}

unsigned readRightsModeOf(const KeptAttributes& of) {
  return 0600u | (of.mode & 0044u);
}

void giveReadRightsOf(FileReplacer& replacer, int handle, const KeptAttributes& of) {
  // Read rights given to another group than that of `of` would show the file to others.
  if (of.group >= 0 && replacer.setOwner(handle, -1, of.group).failed()) return;
  if (!of.accessControl.empty()) {
    replacer.setAccessControl(handle, replacer.readEntriesOf(of.accessControl));
  } else if (!of.previous || !replacer.removeAccessControl(handle).failed()) {
    replacer.setMode(handle, readRightsModeOf(of));
  }
}

bool ReplacementFile::create(const Directory& directory, const std::string& name) {
  discard();
  replacer_.release(target_);
  error_ = {};
  failedDirectory_.clear();
  FileError error = replacer_.findTarget(directory, name, &target_);
  if (error.failed()) {
    failedDirectory_ = target_.failedDirectory;
    fail(error);
    return false;
  }
  // A file of the acting user's own is never one that others may write, whatever the umask or
  // the list that it had: no write bit for its group or other users, and no list.
  if (directory.ownFilesOnly) {
    target_.kept.mode &= ~0022u;
    target_.kept.accessControl.clear();
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temporary = temporaryNameFor(process_, target_.name, "tmp");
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

void ReplacementFile::write(std::string_view bytes) {
  if (copy_ != nullptr) copy_->append(bytes);
  if (handle_ < 0 || error_.failed() || bytes.empty()) return;
  FileError error;
  // A write that a signal interrupted wrote nothing, and is made again.
  do {
    error = replacer_.write(handle_, bytes.data(), bytes.size());
  } while (error.interrupted());
  fail(error);
}

bool ReplacementFile::finish() {
  if (handle_ < 0) return false;
  if (!error_.failed()) {
    giveKeptAttributes(replacer_, handle_, target_.kept);
    fail(replacer_.sync(handle_));
  }
  fail(replacer_.closeTemporary(handle_));
  handle_ = -1;
  return !error_.failed();
}

bool ReplacementFile::finishUnsynced(const KeptAttributes& of) {
  if (handle_ < 0) return false;
  if (!error_.failed()) giveReadRightsOf(replacer_, handle_, of);
  fail(replacer_.closeTemporary(handle_));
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

bool ReplacementFile::commitNew() {
  if (temporary_.empty() || handle_ >= 0 || error_.failed()) return false;
  fail(replacer_.renameNew(target_, temporary_, target_.name));
  if (error_.failed()) return false;
  temporary_.clear();
  return true;
}

void ReplacementFile::discard() {
  if (handle_ >= 0) replacer_.closeTemporary(handle_);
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
                      ReplacementFile& second, LockWait& wait,
                      const std::function<void()>& alongside) {
  PairResult result;
  DirectoryLock lock(replacer, first.target(), wait);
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
    syncDirectoryOf(replacer, first.target());
    return result;
  }
  if (alongside) alongside();
  result.durability = syncDirectoryOf(replacer, first.target());
  if (!result.durability.failed() &&
      second.target().directoryPath != first.target().directoryPath) {
    result.durability = syncDirectoryOf(replacer, second.target());
  }
  if (result.durability.failed()) result.outcome = PairOutcome::kNotDurable;
  return result;
}

PairResult commitTogether(FileReplacer& replacer, Process& process,
                          const std::vector<ReplacementFile*>& files) {
  PairResult result;
  if (files.empty()) return result;
  {
    InterruptionsHeld held(process);
    for (ReplacementFile* file : files) {
      if (!file->commit()) {
        result.outcome = PairOutcome::kFirstFailed;
        return result;
      }
    }
  }
  result.durability = syncDirectoryOf(replacer, files.front()->target());
  if (result.durability.failed()) result.outcome = PairOutcome::kNotDurable;
  return result;
}

PairLock::PairLock(FileReplacer& replacer, const Directory& directory, const std::string& firstName,
                   LockWait& wait)
    : replacer_(replacer) {
  if (!replacer_.findTarget(directory, firstName, &target_).failed()) {
    replacer_.lock(target_, wait, &handle_);
  }
}

PairLock::~PairLock() {
  replacer_.unlock(handle_);
  replacer_.release(target_);
}

PairResult commitAlone(FileReplacer& replacer, Process& process, ReplacementFile& file) {
  PairResult result;
  InterruptionsHeld held(process);
  if (!file.commit()) {
    result.outcome = PairOutcome::kFirstFailed;
    return result;
  }
  result.durability = syncDirectoryOf(replacer, file.target());
  if (result.durability.failed()) result.outcome = PairOutcome::kNotDurable;
  return result;
}

}  // namespace kvscorer
