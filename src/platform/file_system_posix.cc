// The host's files and process through POSIX descriptors. Every file is found from an opened
// directory (lookup_posix.h); every check and every use of a file goes through the one
// descriptor that was opened for it.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "platform/file_path.h"
#include "platform/file_system.h"
#include "platform/interruptions.h"
#include "platform/lookup_posix.h"
#include "trust/acting_user.h"
#include "trust/archive_trust.h"
#include "trust/passwd_answer.h"

namespace kvscorer {
namespace {

// How often a run looks whether another process let go of a lock. A real run holds it for a
// few milliseconds.
constexpr long kLockPollMilliseconds = 20;
// The largest entry of the user database that a switch reads.
constexpr std::size_t kMostPasswdBytes = 1 << 20;

// The access control list among a file's extended attributes.
constexpr char kAccessControl[] = "system.posix_acl_access";

FileError lastError() {
  return FileError::lastSystemError();
}

int descriptorOf(const Directory& directory) {
  return directory.handle == kCurrentDirectory ? AT_FDCWD : directory.handle;
}

mode_t currentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Why an open file is no regular file to read; no error for one that is.
FileError whyNotRegular(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return {};
  return FileError::refusal(S_ISDIR(status.st_mode) ? FileError::Kind::kIsADirectory
                                                    : FileError::Kind::kNotARegularFile);
}

// The extended attributes that a replacement keeps: the user's own and the access control
// list, never those of a security module, which the system sets itself.
void readKeptAttributes(int descriptor, KeptAttributes* kept) {
  ssize_t size = ::flistxattr(descriptor, nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  size = ::flistxattr(descriptor, names.data(), names.size());
  if (size <= 0) return;
  names.resize(static_cast<std::size_t>(size));
  for (std::size_t at = 0; at < names.size();) {
    std::string name = names.c_str() + at;
    at += name.size() + 1;
    const bool accessControl = name == kAccessControl;
    if (!name.starts_with("user.") && !accessControl) continue;
    ssize_t length = ::fgetxattr(descriptor, name.c_str(), nullptr, 0);
    if (length < 0) continue;
    std::string value(static_cast<std::size_t>(length), '\0');
    length = ::fgetxattr(descriptor, name.c_str(), value.data(), value.size());
    if (length < 0) continue;
    value.resize(static_cast<std::size_t>(length));
    if (accessControl) {
      kept->accessControl = std::move(value);
    } else {
      kept->extended.emplace_back(std::move(name), std::move(value));
    }
  }
}

KeptAttributes keptAttributesOf(int descriptor, const struct stat& status) {
  KeptAttributes kept;
  kept.previous = true;
  kept.mode = static_cast<unsigned>(status.st_mode & 0777);
  kept.owner = static_cast<long>(status.st_uid);
  kept.group = static_cast<long>(status.st_gid);
  kept.names = static_cast<unsigned long>(status.st_nlink);
  if (descriptor >= 0) readKeptAttributes(descriptor, &kept);
  return kept;
}

FileError writeAll(int handle, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t count = ::write(handle, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return lastError();
    if (count == 0) return FileError::system(EIO);
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return {};
}

// Copies the first `size` bytes of `source` (at most: it may have shrunk) to `copy`, in the
// kernel where the file system can, so that no buffer of the process holds the bytes. Read
// at their offsets, whatever the descriptor's own offset.
FileError copyContents(int source, int copy, std::uint64_t size) {
  bool inKernel = true;
  off_t at = 0;
  while (size > 0) {
    const std::size_t chunk = size < (1u << 30) ? static_cast<std::size_t>(size) : (1u << 30);
    ssize_t count;
    if (inKernel) {
      count = ::copy_file_range(source, &at, copy, nullptr, chunk, 0);
      if (count < 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL ||
                        errno == EOPNOTSUPP || errno == ENOTSUP)) {
        inKernel = false;
        continue;
      }
    } else {
      char buffer[16384];
      count = ::pread(source, buffer, chunk < sizeof buffer ? chunk : sizeof buffer, at);
      if (count > 0) {
        at += count;
        if (FileError error = writeAll(copy, buffer, static_cast<std::size_t>(count));
            error.failed()) {
          return error;
        }
      }
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return lastError();
    if (count == 0) break;  // it shrank
    size -= static_cast<std::uint64_t>(count);
  }
  return {};
}

// Whether the open lock file `descriptor` may be used: a regular file of the user that the run
// acts as. Anything else could be held by another user, or lead elsewhere.
bool usableLockFile(int descriptor, struct stat* status) {
  return ::fstat(descriptor, status) == 0 && S_ISREG(status->st_mode) &&
         status->st_uid == ::geteuid();
}

// What the rules of an archive's files take of a file's status, as the user that the run acts as.
ArchivedFacts archivedFactsOf(const struct stat& status) {
  return {S_ISDIR(status.st_mode), static_cast<long>(status.st_uid), static_cast<long>(::geteuid()),
          (status.st_mode & (S_IWGRP | S_IWOTH)) != 0};
}

FileIdentity identityOf(const struct stat& status) {
  return {true, static_cast<unsigned long long>(status.st_dev),
          static_cast<unsigned long long>(status.st_ino)};
}

// Where the end of a lookup stands: its directory, as the descriptor that the lookup holds
// is, and its name there.
FilePlace placeOf(const Found& found) {
  FilePlace place;
  struct stat directory;
  if (!found.directory.valid() || ::fstat(found.directory.get(), &directory) != 0) return place;
  place.known = true;
  place.directory = identityOf(directory);
  place.name = found.name;
  if (found.file.valid()) place.file = identityOf(found.status);
  return place;
}

long millisecondsSince(const struct timespec& start) {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

class PosixFileSystem final : public FileSystem {
 public:
  // Reading.

  Directory openDirectory(const Directory& from, const std::string& path, LinkRule links) override {
    Directory directory;
    directory.path = path;
    directory.links = LinkRule::kActingUser;
    Found found;
    directory.error = lookUp(descriptorOf(from), from.path, path, shownPath(from, path), links,
                             Use::kDirectory, &found, from.actingUser);
    if (directory.error.failed()) return directory;
    directory.handle = found.file.release();
    directory.owner = static_cast<long>(found.status.st_uid);
    directory.fileSystem = fileSystemKindOf(directory.handle);
    directory.way = std::move(found.way);
    return directory;
  }

  void closeDirectory(Directory& directory) override {
    if (directory.handle >= 0) ::close(directory.handle);
    directory.handle = kNoDirectory;
  }

  Directory openSubdirectory(const Directory& directory, const std::string& name,
                             FileFacts* facts) override {
    *facts = {};
    Directory opened;
    opened.path = shownPath(directory, name);
    opened.links = LinkRule::kNone;
    opened.ownFilesOnly = true;
    opened.actingUser = directory.actingUser;
    opened.superusersWayOnly = directory.superusersWayOnly;
    if (directory.handle == kNoDirectory) {
      opened.error = directory.error;
      return opened;
    }
    // Never through a link: O_NOFOLLOW refuses one that stands there (ELOOP).
    Descriptor file(::openat(descriptorOf(directory), name.c_str(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status;
    if (!file.valid() || ::fstat(file.get(), &status) != 0) {
      opened.error = lastError();
      return opened;
    }
    facts->owner = static_cast<long>(status.st_uid);
    facts->writableByOthers = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    opened.owner = facts->owner;
    opened.fileSystem = directory.fileSystem;
    opened.way = directory.way;
    opened.way.push_back(facts->owner);
    opened.handle = file.release();
    return opened;
  }

  FileError open(const Directory& directory, const std::string& name, int* handle,
                 FileFacts* facts) override {
    *handle = -1;
    if (directory.handle == kNoDirectory) return directory.error;
    // Without waiting: a FIFO would block in open() until a writer came. A regular file is
    // then read the usual, blocking way.
    Descriptor file;
    struct stat status;
    long directoryOwner = -1;
    if (directory.links == LinkRule::kAny) {
      file = Descriptor(::openat(descriptorOf(directory), name.c_str(),
                                 O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (!file.valid() || ::fstat(file.get(), &status) != 0) return lastError();
    } else {
      Found found;
      if (FileError error =
              lookUp(descriptorOf(directory), directory.path, name, shownPath(directory, name),
                     directory.links, Use::kRead, &found, directory.actingUser);
          error.failed()) {
        return error;
      }
      struct stat holder;
      if (facts != nullptr && ::fstat(found.directory.get(), &holder) == 0) {
        directoryOwner = static_cast<long>(holder.st_uid);
      }
      file = std::move(found.file);
      status = found.status;
    }
    if (FileError error = whyNotRegular(status); error.failed()) return error;
    if (directory.ownFilesOnly && !archivedFileMayBeRead(archivedFactsOf(status))) {
      return FileError::refusal(FileError::Kind::kPermissionDenied);
    }
    if (::fcntl(file.get(), F_SETFL, O_RDONLY) != 0) return lastError();
    if (facts != nullptr) {
      facts->owner = static_cast<long>(status.st_uid);
      facts->writableByOthers = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
      facts->directoryOwner = directoryOwner;
      facts->size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    }
    // Never more than the file held when it was opened: a pseudo-file that reports no size
    // reads as empty, and one that never ends cannot hold the run.
    *handle = file.release();
    opened_[*handle] = remaining_[*handle] =
        status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    return {};
  }

  FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) override {
    *count = 0;
    auto remaining = remaining_.find(handle);
    if (remaining == remaining_.end() || remaining->second == 0) return {};
    if (size > remaining->second) size = static_cast<std::size_t>(remaining->second);
    ssize_t taken;
    do {
      taken = ::read(handle, buffer, size);
    } while (taken < 0 && errno == EINTR);
    if (taken < 0) return lastError();
    *count = static_cast<std::size_t>(taken);
    // A file that shrank ends where it ends now.
    remaining->second = taken == 0 ? 0 : remaining->second - static_cast<std::uint64_t>(taken);
    return {};
  }

  FileError rewind(int handle) override {
    auto opened = opened_.find(handle);
    if (opened == opened_.end()) return FileError::system(EBADF);
    if (::lseek(handle, 0, SEEK_SET) != 0) return lastError();
    remaining_[handle] = opened->second;
    return {};
  }

  FileError close(int handle) override {
    remaining_.erase(handle);
    opened_.erase(handle);
    return ::close(handle) == 0 ? FileError() : lastError();
  }

  FilePlace locate(const Directory& directory, const std::string& name) override {
    Found found;
    if (directory.handle == kNoDirectory ||
        lookUp(descriptorOf(directory), directory.path, name, shownPath(directory, name),
               directory.links, Use::kPlace, &found, directory.actingUser)
            .failed()) {
      return {};
    }
    return placeOf(found);
  }

  // Replacing.

  FileError findTarget(const Directory& directory, const std::string& name,
                       ReplacementTarget* target) override {
    *target = {};
    if (directory.handle == kNoDirectory) {
      target->failedDirectory = directory.path;
      return directory.error;
    }
    Found found;
    if (FileError error =
            lookUp(descriptorOf(directory), directory.path, name, shownPath(directory, name),
                   directory.links, Use::kTarget, &found, directory.actingUser);
        error.failed()) {
      // A refused link, or a chain of them, is the target's own; anything else is its
      // directory's.
      if (error.kind() != FileError::Kind::kPermissionDenied && error != FileError::system(ELOOP)) {
        target->failedDirectory = found.directoryPath;
      }
      return error;
    }
    if (directory.superusersWayOnly) {
      if (long owner = foreignOwnerOf(found.way); owner >= 0) {
        target->failedDirectory = found.directoryPath;
        return FileError::foreignWay(owner);
      }
    }
    KeptAttributes kept;
    // In a directory of the acting user's own files, a file of another user's, or one that
    // others may write, is replaced as a new file would be: nothing of it is kept.
    const bool another = directory.ownFilesOnly && found.file.valid() &&
                         S_ISREG(found.status.st_mode) &&
                         !archivedFileMayBeRead(archivedFactsOf(found.status));
    if (!found.file.valid() || another) {
      kept.mode = 0666 & ~currentUmask();
    } else {
      const struct stat& status = found.status;
      if (S_ISDIR(status.st_mode)) return FileError::refusal(FileError::Kind::kIsADirectory);
      if (!S_ISREG(status.st_mode)) return FileError::refusal(FileError::Kind::kNotARegularFile);
      // A file without any write permission is read-only even to a superuser, who could
      // otherwise replace it.
      if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return FileError::refusal(FileError::Kind::kPermissionDenied);
      }
      // Asked of the descriptor itself. A kernel before 5.8 cannot (EINVAL, ENOSYS): the
      // directory's permissions, which the rename needs, then decide alone.
      if (::faccessat(found.file.get(), "", W_OK, AT_EACCESS | AT_EMPTY_PATH) != 0 &&
          errno != EINVAL && errno != ENOSYS) {
        // A read-only file system is the directory's, not the file's.
        if (errno == EROFS) target->failedDirectory = found.directoryPath;
        return lastError();
      }
      if (found.readable && ::fcntl(found.file.get(), F_SETFL, O_RDONLY) != 0) return lastError();
      kept = keptAttributesOf(found.readable ? found.file.get() : -1, status);
    }
    // A directory that can be locked, synced and listed: the data directory's own descriptor
    // where the target lies in it; one that a lookup went through (O_PATH) is opened for
    // reading at once from itself, or, where it cannot be read, kept as it is.
    int holder = -1;
    if ((::fcntl(found.directory.get(), F_GETFL) & O_PATH) != 0) {
      holder = ::openat(found.directory.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    target->place = placeOf(found);
    target->directory = holder >= 0 ? holder : found.directory.release();
    target->file = found.readable && !another ? found.file.release() : -1;
    target->directoryPath = found.directoryPath;
    target->name = found.name;
    target->path = found.path;
    target->kept = std::move(kept);
    return {};
  }

  void release(ReplacementTarget& target) override {
    if (target.directory >= 0) ::close(target.directory);
    if (target.file >= 0) ::close(target.file);
    target.directory = kNoDirectory;
    target.file = -1;
  }

  FileError checkCreatable(const ReplacementTarget& target) override {
    return ::faccessat(target.directory, ".", W_OK | X_OK, AT_EACCESS) == 0 ? FileError()
                                                                            : lastError();
  }

  FileError createTemporary(const ReplacementTarget& target, const std::string& name,
                            int* handle) override {
    FileError error;
    *handle = createNoted(target, name, [&] {
      int descriptor = ::openat(target.directory, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (descriptor < 0) error = lastError();
      return descriptor;
    });
    return error;
  }

  FileError write(int handle, const char* data, std::size_t size) override {
    return writeAll(handle, data, size);
  }

  FileError sync(int handle) override { return ::fsync(handle) == 0 ? FileError() : lastError(); }

  FileError closeTemporary(int handle) override {
    return ::close(handle) == 0 ? FileError() : lastError();
  }

  FileError setOwner(int handle, long owner, long group) override {
    return ::fchown(handle, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0
               ? FileError()
               : lastError();
  }

  FileError setAccessControl(int handle, const std::string& list) override {
    return ::fsetxattr(handle, kAccessControl, list.data(), list.size(), 0) == 0 ? FileError()
                                                                                 : lastError();
  }

  FileError removeAccessControl(int handle) override {
    if (::fremovexattr(handle, kAccessControl) == 0) return {};
    // No list to take away, or a file system that keeps none.
    if (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP) return {};
    return lastError();
  }

  // The list as the kernel stores it: a version (2), then entries of a tag, the permission
  // bits and an id, little-endian.
  std::string readEntriesOf(const std::string& list) override {
    constexpr std::size_t kHeader = 4;
    constexpr std::size_t kEntry = 8;
    constexpr unsigned kOwnersEntry = 0x01;  // ACL_USER_OBJ
    if (list.size() < kHeader || (list.size() - kHeader) % kEntry != 0 ||
        list.compare(0, kHeader, std::string("\x02\0\0\0", kHeader)) != 0) {
      return "";
    }
    std::string read = list;
    for (std::size_t at = kHeader; at < read.size(); at += kEntry) {
      const unsigned tag = static_cast<unsigned char>(read[at]) |
                           static_cast<unsigned>(static_cast<unsigned char>(read[at + 1])) << 8;
      read[at + 2] = static_cast<char>(tag == kOwnersEntry ? 06 : read[at + 2] & 04);
      read[at + 3] = '\0';
    }
    return read;
  }

  FileError setMode(int handle, unsigned mode) override {
    return ::fchmod(handle, static_cast<mode_t>(mode & 0777)) == 0 ? FileError() : lastError();
  }

  FileError setExtendedAttribute(int handle, const std::string& name,
                                 const std::string& value) override {
    return ::fsetxattr(handle, name.c_str(), value.data(), value.size(), 0) == 0 ? FileError()
                                                                                 : lastError();
  }

  FileError rename(const ReplacementTarget& target, const std::string& from,
                   const std::string& to) override {
    if (::renameat(target.directory, from.c_str(), target.directory, to.c_str()) != 0) {
      return lastError();
    }
    forgetTemporaryFile(target, from);
    return {};
  }

  FileError renameNew(const ReplacementTarget& target, const std::string& from,
                      const std::string& to) override {
    if (::renameat2(target.directory, from.c_str(), target.directory, to.c_str(),
                    RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return lastError();
      // A file system without the flag: a second name made exclusively, then the first gone.
      if (::linkat(target.directory, from.c_str(), target.directory, to.c_str(), 0) != 0) {
        return lastError();
      }
      ::unlinkat(target.directory, from.c_str(), 0);
    }
    forgetTemporaryFile(target, from);
    return {};
  }

  FileError remove(const ReplacementTarget& target, const std::string& name) override {
    if (::unlinkat(target.directory, name.c_str(), 0) != 0) return lastError();
    forgetTemporaryFile(target, name);
    return {};
  }

  FileError syncDirectory(const ReplacementTarget& target) override {
    return ::fsync(target.directory) == 0 ? FileError() : lastError();
  }

  // Kept from the descriptor that findTarget() opened: the file that was checked, never one
  // that its name stands for by now. Its second name is made from the descriptor itself where
  // the kernel lets this user do so, otherwise through the descriptor's entry in /proc, which
  // names no path of the file again either (the first spares the walk through /proc); a copy
  // stands in where the file system has no hard links, or where both links are refused (a
  // run that switched users may not reach its own /proc entries).
  FileError copyTarget(const ReplacementTarget& target, const std::string& name, int* handle,
                       KeptAttributes* kept) override {
    *handle = -1;
    if (!target.kept.previous) return FileError::system(ENOENT);
    if (target.file < 0) return FileError::system(EACCES);
    const std::string held = "/proc/self/fd/" + std::to_string(target.file);
    if (createNoted(target, name, [&] {
          if (::linkat(target.file, "", target.directory, name.c_str(), AT_EMPTY_PATH) == 0) {
            return 0;
          }
          return ::linkat(AT_FDCWD, held.c_str(), target.directory, name.c_str(),
                          AT_SYMLINK_FOLLOW);
        }) == 0) {
      return {};
    }
    struct stat status;
    if (::fstat(target.file, &status) != 0) return lastError();
    *kept = keptAttributesOf(target.file, status);
    int copy;
    if (FileError error = createTemporary(target, name, &copy); error.failed()) return error;
    FileError error =
        copyContents(target.file, copy, status.st_size > 0 ? std::uint64_t(status.st_size) : 0);
    if (error.failed()) {
      ::close(copy);
      remove(target, name);
      return error;
    }
    *handle = copy;
    return {};
  }

  FileError rewrite(const ReplacementTarget& target,
                    const std::vector<std::string_view>& pieces) override {
    if (!target.kept.previous) return FileError::system(ENOENT);
    if (target.file < 0) return FileError::system(EACCES);
    // Opened for writing through the descriptor that findTarget() checked, not by its name.
    const std::string held = "/proc/self/fd/" + std::to_string(target.file);
    Descriptor file(::open(held.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file.valid()) return lastError();
    struct stat found;
    struct stat opened;
    if (::fstat(target.file, &found) != 0 || ::fstat(file.get(), &opened) != 0) {
      return lastError();
    }
    if (!S_ISREG(opened.st_mode) || opened.st_dev != found.st_dev ||
        opened.st_ino != found.st_ino) {
      return FileError::refusal(FileError::Kind::kNotARegularFile);
    }
    // A descriptor of its own, so its writes start at the file's start.
    off_t size = 0;
    for (const std::string_view piece : pieces) {
      if (FileError error = writeAll(file.get(), piece.data(), piece.size()); error.failed()) {
        return error;
      }
      size += static_cast<off_t>(piece.size());
    }
    // Cut only a file that is longer than what was written: on ext4 a cut to the size that a
    // file already has still goes through the file system's truncation, at some 30 us.
    struct stat written;
    if (::fstat(file.get(), &written) != 0) return lastError();
    if (written.st_size != size && ::ftruncate(file.get(), size) != 0) return lastError();
    return ::close(file.release()) == 0 ? FileError() : lastError();
  }

  FileError lock(const ReplacementTarget& target, LockWait& wait, int* handle) override {
    *handle = -1;
    struct timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    // Only a wait for another process counts against the run's wait: a lock had at once
    // takes nothing of it, however long the calls that made it took.
    const long before = wait.milliseconds;
    bool contended = false;
    auto waitedOut = [&] {
      const long spent = millisecondsSince(start);
      wait.milliseconds = spent < wait.milliseconds ? wait.milliseconds - spent : 0;
      return wait.milliseconds == 0;
    };
    for (;;) {
      struct stat status;
      Descriptor file(::openat(target.directory, kLockFileName,
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (!file.valid() && errno == ENOENT) {
        // A lock file made now is the run's own, whatever owner its file system reports.
        file = Descriptor(::openat(target.directory, kLockFileName,
                                   O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid() && errno == EEXIST) continue;  // another run made it first
        if (!file.valid() || ::fstat(file.get(), &status) != 0) return lastError();
      } else if (!file.valid() && errno != ELOOP && errno != ENXIO && errno != EACCES) {
        return lastError();
      } else if (!file.valid() || !usableLockFile(file.get(), &status)) {
        // A link, a socket, a FIFO, a device, a directory or another user's file: another
        // user could hold it, or it leads elsewhere. It is replaced.
        file = Descriptor();
        if (::unlinkat(target.directory, kLockFileName, 0) != 0 && errno != ENOENT) {
          return lastError();
        }
        contended = true;
        if (waitedOut()) return FileError::refusal(FileError::Kind::kLockHeld);
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        continue;
      }
      // Polled, never waited for without a bound.
      bool locked = false;
      while (!locked) {
        if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
          locked = true;
        } else if (errno == EINTR) {
          continue;
        } else if (errno != EWOULDBLOCK) {
          return lastError();
        } else {
          contended = true;
          if (millisecondsSince(start) >= wait.milliseconds) {
            wait.milliseconds = 0;
            return FileError::refusal(FileError::Kind::kLockHeld);
          }
          struct timespec pause = {0, kLockPollMilliseconds * 1000000L};
          ::nanosleep(&pause, nullptr);
        }
      }
      // The name must still stand for the file that was locked: where another run replaced
      // it meanwhile, each would hold a lock of a file of its own.
      struct stat named;
      const bool stillNamed =
          ::fstatat(target.directory, kLockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          named.st_dev == status.st_dev && named.st_ino == status.st_ino;
      const bool out = waitedOut();
      if (stillNamed) {
        if (!contended) wait.milliseconds = before;
        *handle = file.release();
        return {};
      }
      if (out) return FileError::refusal(FileError::Kind::kLockHeld);
      contended = true;
      ::clock_gettime(CLOCK_MONOTONIC, &start);
    }
  }

  void unlock(int handle) override {
    if (handle >= 0) ::close(handle);
  }

  FileError makeDirectory(const Directory& directory, const std::string& name) override {
    if (directory.handle == kNoDirectory) return directory.error;
    if (::mkdirat(descriptorOf(directory), name.c_str(), 0755) != 0) return lastError();
    directoryMade(shownPath(directory, name));
    return {};
  }

  FileError list(const ReplacementTarget& target, std::vector<std::string>* names) override {
    names->clear();
    int descriptor = ::openat(target.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return lastError();
    DIR* directory = ::fdopendir(descriptor);
    if (directory == nullptr) {
      FileError error = lastError();
      ::close(descriptor);
      return error;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names->push_back(name);
      errno = 0;
    }
    FileError error = errno != 0 ? lastError() : FileError();
    ::closedir(directory);
    return error;
  }

  FileError secondsSinceModified(const ReplacementTarget& target, const std::string& name,
                                 long* seconds) override {
    struct stat status;
    if (::fstatat(target.directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return lastError();
    }
    if (!S_ISREG(status.st_mode)) return FileError::refusal(FileError::Kind::kNotARegularFile);
    *seconds = static_cast<long>(std::time(nullptr) - status.st_mtime);
    return {};
  }

  // The process.

  long processId() override { return static_cast<long>(::getpid()); }

  std::uint64_t unforeseeableNumber() override {
    std::uint64_t number = 0;
    while (::getrandom(&number, sizeof number, 0) != static_cast<ssize_t>(sizeof number)) {
      if (errno == EINTR) continue;
      // A system without the call: the clock's nanoseconds, which no one can foresee to
      // the nanosecond either.
      struct timespec now;
      ::clock_gettime(CLOCK_REALTIME, &now);
      return static_cast<std::uint64_t>(now.tv_sec) * 1000000007u ^
             static_cast<std::uint64_t>(now.tv_nsec);
    }
    return number;
  }

  bool processIsAlive(long processId) override {
    if (processId <= 0) return true;
    if (processId > std::numeric_limits<pid_t>::max()) return false;  // no such process
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
  }

  void holdInterruptions() override { kvscorer::holdInterruptions(); }
  void releaseInterruptions() override { kvscorer::releaseInterruptions(); }

  std::vector<FileIdentity> outputFiles() override {
    std::vector<FileIdentity> files;
    for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
      struct stat status;
      if (::fstat(stream, &status) == 0) files.push_back(identityOf(status));
    }
    return files;
  }

  bool isSuperuser() override { return ::geteuid() == 0; }
  long actingUser() override { return static_cast<long>(::geteuid()); }

  Switch actAs(long owner) override {
    const uid_t user = static_cast<uid_t>(owner);
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    struct passwd entry;
    for (;;) {
      struct passwd* found = nullptr;
      const int error = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
      const PasswdAnswer answer = passwdAnswerOf(error, found != nullptr);
      if (answer == PasswdAnswer::kFound) break;
      if (answer == PasswdAnswer::kNoEntry) return {Switch::Outcome::kNoSuchUser, {}};
      if (answer == PasswdAnswer::kFailed || buffer.size() >= kMostPasswdBytes) {
        return {Switch::Outcome::kFailed, FileError::system(error)};
      }
      buffer.resize(buffer.size() * 2);
    }
    if (::initgroups(entry.pw_name, entry.pw_gid) != 0 || ::setgid(entry.pw_gid) != 0 ||
        ::setuid(user) != 0) {
      return {Switch::Outcome::kFailed, lastError()};
    }
    return {};
  }

 private:
  // How much of each open input may still be read.
  std::map<int, std::uint64_t> remaining_;
  std::map<int, std::uint64_t> opened_;  // each file's size when it was opened
};

}  // namespace

FileSystem& realFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace kvscorer
