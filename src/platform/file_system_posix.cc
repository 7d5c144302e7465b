// The host's files through POSIX descriptors.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace kvscorer {
namespace {

class PosixFileSystem final : public FileSystem {
 public:
  int openForReading(const std::string& path) override {
    int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return -1;
    struct stat status;
    // A directory opens on POSIX but cannot be read as a file.
    if (::fstat(handle, &status) != 0 || S_ISDIR(status.st_mode)) {
      ::close(handle);
      return -1;
    }
    return handle;
  }

  long read(int handle, char* buffer, std::size_t size) override {
    ssize_t count;
    do {
      count = ::read(handle, buffer, size);
    } while (count < 0 && errno == EINTR);
    return static_cast<long>(count);
  }

  int createExclusive(const std::string& path) override {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }

  long write(int handle, const char* data, std::size_t size) override {
    ssize_t count;
    do {
      count = ::write(handle, data, size);
    } while (count < 0 && errno == EINTR);
    return static_cast<long>(count);
  }

  int sync(int handle) override { return ::fsync(handle); }

  int close(int handle) override { return ::close(handle); }

  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }

  int link(const std::string& existing, const std::string& newName) override {
    return ::link(existing.c_str(), newName.c_str());
  }

  int remove(const std::string& path) override { return ::unlink(path.c_str()); }

  int lockDirectory(const std::string& path) override {
    int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return -1;
    int result;
    do {
      result = ::flock(handle, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      ::close(handle);
      return -1;
    }
    return handle;
  }

  void unlockDirectory(int handle) override {
    if (handle >= 0) ::close(handle);
  }

  bool mayReplace(const std::string& path) override {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISREG(status.st_mode)) return false;
    // A file without any write permission is read-only even to a superuser, who could
    // otherwise replace it.
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(path.c_str(), W_OK) == 0;
  }

  long processId() override { return static_cast<long>(::getpid()); }
};

}  // namespace

FileSystem& realFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace kvscorer
