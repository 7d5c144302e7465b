// A file that replaces another one whole, or not at all.
//
// Everything is written to a temporary file created exclusively beside the file that it
// replaces, under a name that no one can foresee; no other user can open it while it is
// written. Where the target is a symbolic link that may be followed, the replacement acts on
// the file that the link points to, so that the link stays a link. Once it is complete, the
// new file takes the owner, group, access control list, permission bits and extended
// attributes of the file that it replaces, as far as the process may set them, in an order
// in which it never grants anyone more than that file did (giveKeptAttributes). Only
// commit() puts it in place, by one rename; until then, and after any failure, the target
// stays byte for byte as it was, and the temporary file is removed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"
#include "platform/file_replacer.h"
#include "platform/process.h"
#include "text/byte_sink.h"

namespace kvscorer {

// How putting two replacements into place as a pair ended.
enum class PairOutcome {
  kInPlace,
  kLocked,        // another process held the directory's lock; nothing was replaced
  kFirstFailed,   // nothing was replaced
  kSecondFailed,  // the first was put back, unless `restore` says otherwise
  kNotDurable,    // both went into place, but their directory could not be made durable
};

struct PairResult {
  PairOutcome outcome = PairOutcome::kInPlace;
  // Where the second failed: why the first could not be put back as it was (no error where it
  // was), and where the copy of the previous first is kept, as messages show it; "" where there
  // was no previous first.
  FileError restore;
  std::string keptCopy;
  // Where the renames could not be made durable: why.
  FileError durability;
};

class ReplacementFile final : public ByteSink {
 public:
  ReplacementFile(FileReplacer& replacer, Process& process)
      : replacer_(replacer), process_(process) {}
  ~ReplacementFile() {
    discard();
    replacer_.release(target_);
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Starts the replacement of the file `name` of `directory`. False, with error(), when the
  // target may not be replaced (read-only, a directory, a device, a link that may not be
  // followed) or no temporary file can be created beside it.
  bool create(const Directory& directory, const std::string& name);

  // Writes `bytes` as they are. A failure is remembered and reported by finish().
  void write(std::string_view bytes) override;
  // From now on, appends every byte written to `copy` as well (for a second file of the same
  // bytes, as the archive keeps a night's bulletins).
  void keepCopyIn(std::string* copy) { copy_ = copy; }

  // Gives the temporary file the attributes that it keeps, makes it durable and closes it.
  // False when any write, the sync or the close failed.
  bool finish();
  // Gives the temporary file no more than the read rights of a file with the attributes `of`
  // (giveReadRightsOf), whatever it replaces, and closes it without making it durable: for a
  // file that is of use only whole, and is ignored where a power cut tore it. False when any
  // write or the close failed.
  bool finishUnsynced(const KeptAttributes& of);
  // Renames the finished temporary file over the file it replaces. False when it failed.
  bool commit();
  // Renames it into the target's place only where nothing stands there yet, so that the file
  // is made exclusively: false when it failed, with error().nameTaken() where something stood.
  bool commitNew();
  // Closes and removes the temporary file, if any; the target is left alone.
  void discard();

  // The first failure of this replacement.
  const FileError& error() const { return error_; }
  // Where create() failed at the directory in which the temporary file was to be made (any
  // reason but a taken name), rather than at the target itself: that directory as messages
  // show it; empty otherwise.
  const std::string& failedDirectory() const { return failedDirectory_; }
  // The file that is replaced: the target, or the file that its link points to.
  const ReplacementTarget& target() const { return target_; }

 private:
  void fail(const FileError& error) {
    if (!error_.failed()) error_ = error;
  }

  FileReplacer& replacer_;
  Process& process_;
  ReplacementTarget target_;
  std::string temporary_;
  int handle_ = -1;
  FileError error_;
  std::string failedDirectory_;
  std::string* copy_ = nullptr;

  friend PairResult commitPair(FileReplacer&, Process&, ReplacementFile&, ReplacementFile&,
                               LockWait&, const std::function<void()>&);
};

// Gives the complete temporary file `handle` what `kept` says that it keeps, in an order in
// which it never grants any user or group more than the file that it replaces, nor, for a new
// file, more than the directory gives its new files: the owner and group first (where the
// owner cannot be given, at least the group); then, where the replaced file has an access
// control list, that list, which sets the permission bits too; where it has none, any list
// that the directory's default gave the temporary file is taken away, and only then are the
// permission bits widened; last the user's extended attributes. A new file keeps what the
// directory gave it, with 0666 less the umask. Best effort: a file system that keeps no
// owners (FAT) refuses some of it, and that never fails a run; but where a list could not be
// taken away, no bit is widened.
void giveKeptAttributes(FileReplacer& replacer, int handle, const KeptAttributes& kept);

// Gives the complete temporary file `handle`, which the user that the run acts as owns, no
// more than the read rights of a file with the attributes `of`, so that it never shows its
// bytes to anyone whom that file does not: its owner reads and writes it; the group of `of`
// and other users read it where `of` lets them, by its read bits or by the read rights of its
// access control list; no one else may write it, whatever the umask. The group first; where
// it cannot be given, the file stays as it was made, its owner's alone. Where `of` has no
// list, any list that the directory's default gave the file is taken away before any bit is
// widened (a new file of `of` keeps it, as `of` itself did).
void giveReadRightsOf(FileReplacer& replacer, int handle, const KeptAttributes& of);
// The permission bits that giveReadRightsOf gives where `of` has no access control list.
unsigned readRightsModeOf(const KeptAttributes& of);

// Why the file `name` of `directory` could not be replaced, found without writing anything:
// a link that may not be followed, a target that may not be replaced (read-only, a directory,
// a device), or a directory in which no file can be created, which `directory` then names as
// messages show it. No error where it could.
struct ReplacementCheck {
  FileError error;
  std::string directory;  // empty where the target was refused for itself
};
ReplacementCheck checkReplacement(FileReplacer& replacer, const Directory& directory,
                                  const std::string& name);

// Puts two finished replacements into place as a pair: `first`, then `second`, the state
// that a later run reads, last. On any failure neither target changes: should `second` fail
// after `first` went in, the previous `first` is put back from a copy made, under the lock,
// before either rename. The lock file of the directory of `first` stays locked meanwhile, so
// that runs over one directory put their pairs into place one run at a time; the lock is
// waited for at most what is left of `wait`. The signals that end a run are held back from
// the first rename to the end of a restore, so that no signal splits a pair. Before the lock
// is let go, the directory of each form is synced, so that a power cut after a run that
// succeeded keeps the new pair. `alongside`, where given, is called once both are in place,
// before their directories are synced and the lock is let go: for a file that belongs with
// the pair (a state file), which needs no sync of its own.
PairResult commitPair(FileReplacer& replacer, Process& process, ReplacementFile& first,
                      ReplacementFile& second, LockWait& wait,
                      const std::function<void()>& alongside = {});

// Holds, while it lives, the lock that commitPair takes for the pair whose first file is
// `firstName` of `directory` (the lock file of the directory that holds that file), waiting at
// most what is left of `wait`: for a run that must read the files of a pair as one run left
// them, since a run puts them into place only under that lock. Where the lock cannot be had
// it is not held, and the files are read as they stand.
class PairLock {
 public:
  PairLock(FileReplacer& replacer, const Directory& directory, const std::string& firstName,
           LockWait& wait);
  ~PairLock();
  PairLock(const PairLock&) = delete;
  PairLock& operator=(const PairLock&) = delete;

 private:
  FileReplacer& replacer_;
  ReplacementTarget target_;
  int handle_ = -1;
};

// Puts one finished replacement into place: with the signals held back, and its directory
// synced after the rename. It takes no lock: its one rename is whole. The outcome is
// kInPlace, kFirstFailed or kNotDurable.
PairResult commitAlone(FileReplacer& replacer, Process& process, ReplacementFile& file);

// Puts finished replacements whose targets share one directory into place, one rename after
// the other in their order, with the signals held back, and then syncs that directory once:
// for files that are each of use alone and whose directory is made durable once for all (a
// night of the archive, its index). It takes no lock. The outcome is kInPlace; kFirstFailed,
// where a rename failed (that file's error() says why; those before it are in place, those
// after it are not); or kNotDurable.
PairResult commitTogether(FileReplacer& replacer, Process& process,
                          const std::vector<ReplacementFile*>& files);

}  // namespace kvscorer
