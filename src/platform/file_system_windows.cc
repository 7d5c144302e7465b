// The host's files on Windows, through the C runtime's descriptors and the Windows calls
// that replace a file in one step.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace kvscorer {
namespace {

int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

class WindowsFileSystem final : public FileSystem {
 public:
  int openForReading(const std::string& path) override {
    return _open(path.c_str(), _O_RDONLY | _O_BINARY);
  }

  long read(int handle, char* buffer, std::size_t size) override {
    return _read(handle, buffer, static_cast<unsigned>(size));
  }

  int createExclusive(const std::string& path) override {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  }

  long write(int handle, const char* data, std::size_t size) override {
    return _write(handle, data, static_cast<unsigned>(size));
  }

  int sync(int handle) override { return _commit(handle); }

  int close(int handle) override { return _close(handle); }

  int rename(const std::string& from, const std::string& to) override {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    errno = errnoOf(GetLastError());
    return -1;
  }

  // A copy rather than a hard link: FAT drives and many network shares have no links, and a
  // bulletin is small.
  int link(const std::string& existing, const std::string& newName) override {
    if (CopyFileA(existing.c_str(), newName.c_str(), TRUE)) return 0;
    errno = errnoOf(GetLastError());
    return -1;
  }

  int remove(const std::string& path) override { return _unlink(path.c_str()); }

  // A named mutex stands for the directory: every run over it waits for the same name.
  int lockDirectory(const std::string& path) override {
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return -1;
    std::uint64_t hash = 14695981039346656037ull;
    for (DWORD at = 0; at < length; ++at) {
      char c = full[at] >= 'A' && full[at] <= 'Z' ? static_cast<char>(full[at] + 32) : full[at];
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::string name = "kvscorer-directory-" + std::to_string(hash);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return -1;
    DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      CloseHandle(mutex);
      return -1;
    }
    for (int slot = 0; slot < kLocks; ++slot) {
      if (locks_[slot] == nullptr) {
        locks_[slot] = mutex;
        return slot;
      }
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return -1;
  }

  void unlockDirectory(int handle) override {
    if (handle < 0 || handle >= kLocks || locks_[handle] == nullptr) return;
    ReleaseMutex(locks_[handle]);
    CloseHandle(locks_[handle]);
    locks_[handle] = nullptr;
  }

  bool mayReplace(const std::string& path) override {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
  }

  long processId() override { return static_cast<long>(GetCurrentProcessId()); }

 private:
  static constexpr int kLocks = 4;
  HANDLE locks_[kLocks] = {};
};

}  // namespace

FileSystem& realFileSystem() {
  static WindowsFileSystem fileSystem;
  return fileSystem;
}

}  // namespace kvscorer
