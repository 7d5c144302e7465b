// The host's files through POSIX descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <utility>

#include "platform/file_system.h"
#include "platform/interruptions.h"

namespace kvscorer {
namespace {

// A chain of symbolic links longer than this is refused, as the kernel refuses a loop.
constexpr int kMostLinks = 8;

FileError lastError() {
  return FileError::lastSystemError();
}

// Why an open file is no regular file to read; no error for one that is.
FileError whyNotRegular(int descriptor) {
  struct stat status;
  if (::fstat(descriptor, &status) != 0) return lastError();
  if (S_ISREG(status.st_mode)) return {};
  return FileError::refusal(S_ISDIR(status.st_mode) ? FileError::Kind::kIsADirectory
                                                    : FileError::Kind::kNotARegularFile);
}

// A regular file, opened without waiting: a FIFO would block in open() until a writer came,
// and a device such as /dev/zero would never end. A regular file is then read the usual,
// blocking way.
FileError openRegular(const std::string& path, int* handle) {
  *handle = -1;
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return lastError();
  FileError error = whyNotRegular(descriptor);
  if (!error.failed() && ::fcntl(descriptor, F_SETFL, O_RDONLY) != 0) error = lastError();
  if (error.failed()) {
    ::close(descriptor);
    return error;
  }
  *handle = descriptor;
  return {};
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

// Best effort: the owner and group first, since changing them may clear set-id bits, then
// the permission bits. A process that may not give the file away keeps at least the group,
// where it belongs to it.
FileError keepOwnershipOf(int handle, const Ownership& previous) {
  if (!previous.known) return {};
  FileError error;
  struct stat status;
  if (::fstat(handle, &status) != 0) return lastError();
  uid_t owner = static_cast<uid_t>(previous.owner);
  gid_t group = static_cast<gid_t>(previous.group);
  if (status.st_uid != owner || status.st_gid != group) {
    if (::fchown(handle, owner, group) != 0) {
      error = lastError();
      if (status.st_gid != group && ::fchown(handle, static_cast<uid_t>(-1), group) == 0) {
        error = {};
      }
    }
  }
  mode_t mode = static_cast<mode_t>(previous.mode) & 07777;
  if ((status.st_mode & 07777) != mode && ::fchmod(handle, mode) != 0 && !error.failed()) {
    error = lastError();
  }
  return error;
}

class PosixFileSystem final : public FileSystem {
 public:
  FileError openForReading(const std::string& path, int* handle) override {
    return openRegular(path, handle);
  }

  FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) override {
    ssize_t taken;
    do {
      taken = ::read(handle, buffer, size);
    } while (taken < 0 && errno == EINTR);
    *count = taken > 0 ? static_cast<std::size_t>(taken) : 0;
    return taken < 0 ? lastError() : FileError();
  }

  FileError createExclusive(const std::string& path, int* handle) override {
    FileError error;
    *handle = createNoted(path, [&] {
      int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (descriptor < 0) error = lastError();
      return descriptor;
    });
    return error;
  }

  FileError write(int handle, const char* data, std::size_t size) override {
    return writeAll(handle, data, size);
  }

  FileError sync(int handle) override { return ::fsync(handle) == 0 ? FileError() : lastError(); }

  FileError close(int handle) override { return ::close(handle) == 0 ? FileError() : lastError(); }

  FileError rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return lastError();
    forgetTemporaryFile(from);
    return {};
  }

  FileError remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return lastError();
    forgetTemporaryFile(path);
    return {};
  }

  FileError copy(const std::string& from, const std::string& to) override {
    int source;
    if (FileError error = openRegular(from, &source); error.failed()) return error;
    struct stat status;
    Ownership ownership;
    if (::fstat(source, &status) == 0) {
      ownership = {true, static_cast<unsigned>(status.st_mode), static_cast<long>(status.st_uid),
                   static_cast<long>(status.st_gid)};
    }
    int target;
    FileError error = createExclusive(to, &target);
    char buffer[65536];
    while (!error.failed()) {
      std::size_t count;
      error = read(source, buffer, sizeof buffer, &count);
      if (error.failed() || count == 0) break;
      error = writeAll(target, buffer, count);
    }
    ::close(source);
    if (target < 0) return error;
    keepOwnershipOf(target, ownership);
    if (::close(target) != 0 && !error.failed()) error = lastError();
    if (error.failed()) remove(to);
    return error;
  }

  FileError resolveTarget(const std::string& path, std::string* file) override {
    *file = path;
    for (int link = 0;; ++link) {
      struct stat status;
      if (::lstat(file->c_str(), &status) != 0) {
        return errno == ENOENT ? FileError() : lastError();
      }
      if (!S_ISLNK(status.st_mode)) return {};
      if (link == kMostLinks) return FileError::system(ELOOP);
      std::string directory = directoryOf(*file);
      struct stat holder;
      if (::stat(directory.c_str(), &holder) != 0) return lastError();
      if (status.st_uid != ::geteuid() && status.st_uid != 0 && status.st_uid != holder.st_uid) {
        return FileError::refusal(FileError::Kind::kPermissionDenied);
      }
      std::string pointsTo(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 256),
                           '\0');
      for (;;) {
        ssize_t length = ::readlink(file->c_str(), pointsTo.data(), pointsTo.size());
        if (length < 0) return lastError();
        if (static_cast<std::size_t>(length) < pointsTo.size()) {
          pointsTo.resize(static_cast<std::size_t>(length));
          break;
        }
        pointsTo.resize(pointsTo.size() * 2);
      }
      if (pointsTo.empty()) return FileError::system(ENOENT);
      if (pointsTo[0] != '/') pointsTo.insert(0, directory + '/');
      *file = std::move(pointsTo);
    }
  }

  FileError checkReplaceable(const std::string& file, Ownership* previous) override {
    *previous = {};
    struct stat status;
    if (::stat(file.c_str(), &status) != 0) return errno == ENOENT ? FileError() : lastError();
    if (S_ISDIR(status.st_mode)) return FileError::refusal(FileError::Kind::kIsADirectory);
    if (!S_ISREG(status.st_mode)) return FileError::refusal(FileError::Kind::kNotARegularFile);
    // A file without any write permission is read-only even to a superuser, who could
    // otherwise replace it.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      return FileError::refusal(FileError::Kind::kPermissionDenied);
    }
    if (::access(file.c_str(), W_OK) != 0) return lastError();
    *previous = {true, static_cast<unsigned>(status.st_mode), static_cast<long>(status.st_uid),
                 static_cast<long>(status.st_gid)};
    return {};
  }

  FileError checkCreatable(const std::string& directory) override {
    return ::access(directory.c_str(), W_OK | X_OK) == 0 ? FileError() : lastError();
  }

  FileError keepOwnership(int handle, const Ownership& previous) override {
    return keepOwnershipOf(handle, previous);
  }

  FileError lockDirectory(const std::string& path, int* handle) override {
    *handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (*handle < 0) return lastError();
    int result;
    do {
      result = ::flock(*handle, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return {};
    FileError error = lastError();
    ::close(*handle);
    *handle = -1;
    return error;
  }

  void unlockDirectory(int handle) override {
    if (handle >= 0) ::close(handle);
  }

  FileError listDirectory(const std::string& path, std::vector<std::string>* names) override {
    names->clear();
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr) return lastError();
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

  FileError secondsSinceModified(const std::string& path, long* seconds) override {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) return lastError();
    if (!S_ISREG(status.st_mode)) return FileError::refusal(FileError::Kind::kNotARegularFile);
    *seconds = static_cast<long>(std::time(nullptr) - status.st_mtime);
    return {};
  }

  long processId() override { return static_cast<long>(::getpid()); }

  bool processIsAlive(long processId) override {
    if (processId <= 0) return true;
    if (processId > std::numeric_limits<pid_t>::max()) return false;  // no such process
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
  }

  void holdInterruptions() override { kvscorer::holdInterruptions(); }
  void releaseInterruptions() override { kvscorer::releaseInterruptions(); }
};

}  // namespace

FileSystem& realFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace kvscorer
