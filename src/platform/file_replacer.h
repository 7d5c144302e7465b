// How the scorer replaces a file whole: the calls that make a temporary file beside the file
// it replaces, write it, give it the attributes that it keeps, make it durable and rename it
// into place, keep a copy of the previous file for a restore, lock the directory of a pair,
// and clean up after dead runs.
//
// Every call acts on a file found from its directory's handle, never by a path looked up
// again: a ReplacementTarget holds the directory that holds the file for as long as the
// replacement lives. Each call does one thing; in what order they are made, and which are
// made at all, is the replacement's to decide (platform/replacement_file.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/directory.h"
#include "platform/file_error.h"
#include "trust/file_place.h"

namespace kvscorer {

// What a replacement keeps of the file that it replaces, read from the file itself: its
// permission bits (never a set-id or sticky bit), owner and group where the platform has
// them, its access control list, the extended attributes of its user, and how many names it
// has.
struct KeptAttributes {
  bool previous = false;  // false: a new file, which gets 0666 less the umask
  unsigned mode = 0;
  long owner = -1;
  long group = -1;
  // The access control list, as the platform stores it; empty where the file has none.
  std::string accessControl;
  // The user's own extended attributes, by name.
  std::vector<std::pair<std::string, std::string>> extended;
  unsigned long names = 1;
};

// The file that a replacement acts on: the target, or where the target is a link that may be
// followed, the file that it leads to (which need not exist).
struct ReplacementTarget {
  int directory = kNoDirectory;  // the seam's handle of the directory that holds the file
  std::string directoryPath;     // that directory as messages show it
  std::string name;              // the file's name in that directory
  std::string path;              // the file as messages show it
  KeptAttributes kept;
  // Where finding the target failed at the directory that holds it, or would hold it
  // (missing, unreadable, read-only), rather than at the target itself: that directory as
  // messages show it. Empty for a target refused for itself (a link that may not be
  // followed, a directory or a device in its place, a file that may not be written).
  std::string failedDirectory;
  // Where the platform holds it (POSIX): the file itself, opened for reading when it was
  // found, from which its attributes were kept and from which copyTarget() copies it; -1 where
  // it does not exist or cannot be read.
  int file = -1;
  // Where the file stands, or will stand: its directory as its handle is, and its name.
  FilePlace place;
};

// The lock file of a directory whose files a run puts into place as a pair. It stays in the
// directory after the run.
inline constexpr char kLockFileName[] = "KVSCORER.LCK";

// How long a run may still wait for locks, in all: each lock() waits at most that long, and
// takes off what it waited.
struct LockWait {
  long milliseconds = 10000;
};

class FileReplacer {
 public:
  virtual ~FileReplacer() = default;

  // Finds the file that a replacement of `name` in `directory` acts on, following only the
  // links that the directory's rule allows (kPermissionDenied for any other), and checks that
  // it may be replaced: it is missing, or a regular file with a write bit that the process
  // may write (a file without any write bit is read-only even to the superuser).
  virtual FileError findTarget(const Directory& directory, const std::string& name,
                               ReplacementTarget* target) = 0;
  // Lets go of the target's directory and of the file itself.
  virtual void release(ReplacementTarget& target) = 0;
  // Whether the process may create files beside the target, found without creating one.
  virtual FileError checkCreatable(const ReplacementTarget& target) = 0;

  // Creates the new file `name` beside the target, for writing, that no other user can open
  // (mode 0600, less the umask, with whatever the directory gives every new file);
  // nameTaken() when the name is taken. The file is noted for the clean-up of a run that a
  // signal ends until it is renamed or removed.
  virtual FileError createTemporary(const ReplacementTarget& target, const std::string& name,
                                    int* handle) = 0;
  // Writes all of `size` bytes. interrupted(): a signal came before anything was written; the
  // write may be made again.
  virtual FileError write(int handle, const char* data, std::size_t size) = 0;
  // Makes what was written durable.
  virtual FileError sync(int handle) = 0;
  virtual FileError closeTemporary(int handle) = 0;

  // The attributes of an open temporary file, one call each. Gives it the owner `owner` and
  // the group `group`; -1 leaves either as it is.
  virtual FileError setOwner(int handle, long owner, long group) = 0;
  // Gives it the access control list `list` (as KeptAttributes holds it), which sets its
  // permission bits too.
  virtual FileError setAccessControl(int handle, const std::string& list) = 0;
  // Takes its access control list away, where it has one; no error where it has none.
  virtual FileError removeAccessControl(int handle) = 0;
  // The read rights of the access control list `list` (as KeptAttributes holds it): its
  // owner's entry reads and writes, and every other entry, the mask's too, keeps its read
  // right alone. "" where `list` is none that the platform knows.
  virtual std::string readEntriesOf(const std::string& list) = 0;
  // Gives it the permission bits `mode`.
  virtual FileError setMode(int handle, unsigned mode) = 0;
  // Gives it the extended attribute `name` of its user.
  virtual FileError setExtendedAttribute(int handle, const std::string& name,
                                         const std::string& value) = 0;

  // Replaces `to` with `from`, both beside the target, in one step.
  virtual FileError rename(const ReplacementTarget& target, const std::string& from,
                           const std::string& to) = 0;
  // Puts `from` in place as `to`, both beside the target, in one step, only where nothing
  // stands as `to` yet: nameTaken() where anything does. A file so made is made exclusively.
  virtual FileError renameNew(const ReplacementTarget& target, const std::string& from,
                              const std::string& to) = 0;
  virtual FileError remove(const ReplacementTarget& target, const std::string& name) = 0;
  // Makes the renames in the target's directory durable. The system's own error where that
  // failed, also where its file system cannot sync a directory at all.
  virtual FileError syncDirectory(const ReplacementTarget& target) = 0;
  // Keeps the target, as findTarget() opened it, under the new name `name` beside it, for a
  // restore. Where the file system gives a file a second name, that is a hard link of the
  // file itself: its own bytes and rights, nothing to write or give back, and `*handle` is -1.
  // Elsewhere (FAT, or a link refused) it is a copy, created as createTemporary() does and
  // left open for writing as `*handle`, with what a restore must give back to it in `kept`.
  // Either way the name is noted as a temporary file is. missing() when the target did not
  // exist.
  virtual FileError copyTarget(const ReplacementTarget& target, const std::string& name,
                               int* handle, KeptAttributes* kept) = 0;

  // Writes `pieces`, one after the other, over the target itself, as findTarget() found and
  // opened it (never by its name again), from its start, and cuts it to their size; not made
  // durable. For a file that a reader ignores where it is torn: a reader may meet it half
  // written. An error where the target did not exist, is no longer the file that was found, or
  // the platform keeps no open file to write through (the caller then replaces it).
  virtual FileError rewrite(const ReplacementTarget& target,
                            const std::vector<std::string_view>& pieces) = 0;

  // Takes an exclusive lock on the lock file of the target's directory (kLockFileName), for
  // the few steps in which a run puts files into place that belong together. The lock file
  // is made where there is none, of mode 0600, by the user that the run acts as; one that is
  // not a regular file of that user is replaced, not used. Waits at most what is left of
  // `wait` for another process to let go of it (kLockHeld), and takes off what it waited.
  virtual FileError lock(const ReplacementTarget& target, LockWait& wait, int* handle) = 0;
  virtual void unlock(int handle) = 0;

  // Makes the directory `name` (one part, no path) in `directory`, as the user that the run
  // acts as, writable by that user alone: mode 0755 less the umask, with what the directory
  // gives its new entries besides. nameTaken() where anything stands there already.
  virtual FileError makeDirectory(const Directory& directory, const std::string& name) = 0;

  // The names in the target's directory, without "." and "..".
  virtual FileError list(const ReplacementTarget& target, std::vector<std::string>* names) = 0;
  // How many seconds ago the regular file `name` beside the target was last modified;
  // kNotARegularFile for anything else, which is never taken for a leftover.
  virtual FileError secondsSinceModified(const ReplacementTarget& target, const std::string& name,
                                         long* seconds) = 0;
};

}  // namespace kvscorer
