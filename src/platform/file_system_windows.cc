// The host's files on Windows, through the C runtime's descriptors and the Windows calls
// that replace and copy a file in one step. Errors carry the system's own error codes, so
// that a failure message gives the system's own reason.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"

namespace kvscorer {
namespace {

// The error of a C runtime call that just failed: the system's code behind it where there
// is one.
FileError runtimeError() {
  unsigned long code = _doserrno;
  return FileError::system(code != 0 ? static_cast<int>(code) : ERROR_GEN_FAILURE);
}

class WindowsFileSystem final : public FileSystem {
 public:
  FileError openForReading(const std::string& path, int* handle) override {
    *handle = -1;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileError::lastSystemError();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      return FileError::refusal(FileError::Kind::kIsADirectory);
    }
    _doserrno = 0;
    int descriptor = _open(path.c_str(), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) return runtimeError();
    // A device (CON, NUL, a serial port) is no file to read a bulletin from.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor))) != FILE_TYPE_DISK) {
      _close(descriptor);
      return FileError::refusal(FileError::Kind::kNotARegularFile);
    }
    *handle = descriptor;
    return {};
  }

  FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) override {
    _doserrno = 0;
    int taken = _read(handle, buffer, static_cast<unsigned>(size));
    *count = taken > 0 ? static_cast<std::size_t>(taken) : 0;
    return taken < 0 ? runtimeError() : FileError();
  }

  FileError createExclusive(const std::string& path, int* handle) override {
    _doserrno = 0;
    *handle = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return *handle < 0 ? runtimeError() : FileError();
  }

  FileError write(int handle, const char* data, std::size_t size) override {
    while (size > 0) {
      _doserrno = 0;
      int count = _write(handle, data, static_cast<unsigned>(size));
      if (count < 0) return runtimeError();
      if (count == 0) return FileError::system(ERROR_WRITE_FAULT);
      data += count;
      size -= static_cast<std::size_t>(count);
    }
    return {};
  }

  FileError sync(int handle) override {
    _doserrno = 0;
    return _commit(handle) == 0 ? FileError() : runtimeError();
  }

  FileError close(int handle) override {
    _doserrno = 0;
    return _close(handle) == 0 ? FileError() : runtimeError();
  }

  FileError rename(const std::string& from, const std::string& to) override {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    return FileError::lastSystemError();
  }

  FileError remove(const std::string& path) override {
    return DeleteFileA(path.c_str()) ? FileError() : FileError::lastSystemError();
  }

  FileError copy(const std::string& from, const std::string& to) override {
    return CopyFileA(from.c_str(), to.c_str(), TRUE) ? FileError() : FileError::lastSystemError();
  }

  // Links are left as they are on Windows: a replacement acts on the name itself.
  FileError resolveTarget(const std::string& path, std::string* file) override {
    *file = path;
    return {};
  }

  FileError checkReplaceable(const std::string& file, Ownership* previous) override {
    *previous = {};
    DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      FileError error = FileError::lastSystemError();
      return error.missing() ? FileError() : error;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      return FileError::refusal(FileError::Kind::kIsADirectory);
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      return FileError::refusal(FileError::Kind::kPermissionDenied);
    }
    previous->known = true;
    return {};
  }

  // Windows keeps no write permission of a directory that could be read without trying.
  FileError checkCreatable(const std::string& directory) override {
    DWORD attributes = GetFileAttributesA(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileError::lastSystemError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FileError::system(ERROR_DIRECTORY);
    return {};
  }

  // A new file takes the permissions of its directory, as every file there does.
  FileError keepOwnership(int, const Ownership&) override { return {}; }

  // A named mutex stands for the directory: every run over it waits for the same name.
  FileError lockDirectory(const std::string& path, int* handle) override {
    *handle = -1;
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return FileError::lastSystemError();
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a of the lower-cased full path
    for (DWORD at = 0; at < length; ++at) {
      char c = full[at] >= 'A' && full[at] <= 'Z' ? static_cast<char>(full[at] + 32) : full[at];
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::string name = "kvscorer-directory-" + std::to_string(hash);
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return FileError::lastSystemError();
    DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      FileError error = FileError::lastSystemError();
      CloseHandle(mutex);
      return error;
    }
    for (int slot = 0; slot < kLocks; ++slot) {
      if (locks_[slot] == nullptr) {
        locks_[slot] = mutex;
        *handle = slot;
        return {};
      }
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return FileError::system(ERROR_TOO_MANY_OPEN_FILES);
  }

  void unlockDirectory(int handle) override {
    if (handle < 0 || handle >= kLocks || locks_[handle] == nullptr) return;
    ReleaseMutex(locks_[handle]);
    CloseHandle(locks_[handle]);
    locks_[handle] = nullptr;
  }

  FileError listDirectory(const std::string& path, std::vector<std::string>* names) override {
    names->clear();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return FileError::lastSystemError();
    do {
      std::string name = found.cFileName;
      if (name != "." && name != "..") names->push_back(name);
    } while (FindNextFileA(search, &found));
    FileError error =
        GetLastError() == ERROR_NO_MORE_FILES ? FileError() : FileError::lastSystemError();
    FindClose(search);
    return error;
  }

  FileError secondsSinceModified(const std::string& path, long* seconds) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
      return FileError::lastSystemError();
    }
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
      return FileError::refusal(FileError::Kind::kNotARegularFile);
    }
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    auto ticks = [](const FILETIME& time) {  // in units of 100 ns
      return static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    };
    *seconds = static_cast<long>((ticks(now) - ticks(data.ftLastWriteTime)) / 10000000);
    return {};
  }

  long processId() override { return static_cast<long>(GetCurrentProcessId()); }

  bool processIsAlive(long processId) override {
    if (processId <= 0) return true;
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    bool alive = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    CloseHandle(process);
    return alive;
  }

  void holdInterruptions() override {}
  void releaseInterruptions() override {}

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
