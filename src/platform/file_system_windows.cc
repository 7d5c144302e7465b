// The host's files on Windows, through the C runtime's descriptors and the Windows calls
// that replace a file in one step. Windows follows no symbolic link here: a replacement acts
// on the name itself, and MoveFileEx replaces a link rather than what it points to. Files are
// named by the paths of their directories. Errors carry the system's own error codes, so
// that a failure message gives the system's own reason.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/file_path.h"
#include "platform/file_system.h"
#include "platform/interruptions.h"

namespace kvscorer {
namespace {

// How often a run looks whether another process let go of a lock.
constexpr DWORD kLockPollMilliseconds = 20;

// The error of a C runtime call that just failed: the system's code behind it where there
// is one.
FileError runtimeError() {
  unsigned long code = _doserrno;
  return FileError::system(code != 0 ? static_cast<int>(code) : ERROR_GEN_FAILURE);
}

// The path of `name` in a directory given by its path, "" being the current directory.
std::string inDirectory(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : filePath(directory, name.c_str());
}

std::string pathOf(const ReplacementTarget& target, const std::string& name) {
  return inDirectory(target.directoryPath, name);
}

// A file created for writing that can still be renamed or removed while it is open.
FileError createNew(const std::string& path, int* handle) {
  *handle = -1;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FileError::lastSystemError();
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    FileError error = runtimeError();
    CloseHandle(file);
    return error;
  }
  *handle = descriptor;
  return {};
}

// Which file an open handle stands for: the volume's serial number and the file index.
FileIdentity identityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return {};
  return {true, information.dwVolumeSerialNumber,
          static_cast<unsigned long long>(information.nFileIndexHigh) << 32 |
              information.nFileIndexLow};
}

// Which file or directory `path` stands for, opened for nothing but that; with `itself`, a
// link itself rather than what it points to, as a replacement acts on the name.
FileIdentity identityOf(const std::string& path, bool itself) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (itself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  const FileIdentity identity = identityOf(file);
  CloseHandle(file);
  return identity;
}

// Where the file `path` stands, or would stand: the directory that holds it, opened, and its
// last name, both as the system's full path of it gives them, which resolves "." and "..",
// either separator and the dots and blanks that end a name as every call of the system does.
FilePlace placeOf(const std::string& path) {
  FilePlace place;
  const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return place;
  std::string full(size, '\0');
  char* last = nullptr;
  const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), &last);
  // A path that ends in a separator, or a root, names no file in a directory.
  if (length == 0 || length >= size || last == nullptr || *last == '\0') return place;
  const std::size_t at = static_cast<std::size_t>(last - full.data());
  full.resize(length);
  // With the separator that ends it, as the root of a drive or a share needs.
  const std::string directory = full.substr(0, at);
  place.directory = identityOf(directory, false);
  if (!place.directory.exists) return place;
  place.known = true;
  place.name = full.substr(at);
  place.file = identityOf(full, true);
  return place;
}

FileError writeAll(int handle, const char* data, std::size_t size) {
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

class WindowsFileSystem final : public FileSystem {
 public:
  // Reading.

  Directory openDirectory(const Directory& from, const std::string& path, LinkRule) override {
    Directory directory;
    directory.path = path;
    directory.links = LinkRule::kActingUser;
    std::string full = inDirectory(from.path, path);
    DWORD attributes = GetFileAttributesA(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      directory.error = FileError::lastSystemError();
    } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      directory.error = FileError::system(ERROR_DIRECTORY);
    } else {
      directory.handle = 0;
    }
    return directory;
  }

  void closeDirectory(Directory& directory) override {
    if (auto held = heldDirectories_.find(directory.handle); held != heldDirectories_.end()) {
      CloseHandle(held->second);
      heldDirectories_.erase(held);
    }
    directory.handle = kNoDirectory;
  }

  // The directory itself, never a link or junction in its place, is opened as a handle that
  // lets no one rename or remove it while the run holds it: its files are then reached by the
  // path of the very directory that was checked.
  Directory openSubdirectory(const Directory& directory, const std::string& name,
                             FileFacts* facts) override {
    *facts = {};
    Directory opened;
    opened.path = shownPath(directory, name);
    opened.links = LinkRule::kNone;
    opened.ownFilesOnly = true;
    opened.actingUser = directory.actingUser;
    if (directory.handle == kNoDirectory) {
      opened.error = directory.error;
      return opened;
    }
    HANDLE held = CreateFileA(opened.path.c_str(), FILE_LIST_DIRECTORY,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
      opened.error = FileError::lastSystemError();
      return opened;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(held, &information)) {
      opened.error = FileError::lastSystemError();
    } else if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      opened.error = FileError::system(ERROR_CANT_ACCESS_FILE);
    } else if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      opened.error = FileError::system(ERROR_DIRECTORY);
    }
    if (opened.error.failed()) {
      CloseHandle(held);
      return opened;
    }
    opened.handle = nextHeld_++;
    heldDirectories_[opened.handle] = held;
    return opened;
  }

  // The name is opened once, and what it is comes from that handle: a directory (opened with
  // backup semantics, as only a directory can be) or a device is refused.
  FileError open(const Directory& directory, const std::string& name, int* handle,
                 FileFacts* facts) override {
    *handle = -1;
    if (directory.handle == kNoDirectory) return directory.error;
    // A file that may follow no link (a state file) is opened as it stands, and a link there
    // is refused.
    const bool itself = directory.links == LinkRule::kNone;
    HANDLE file = CreateFileA(
        inDirectory(directory.path, name).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | (itself ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileError::lastSystemError();
    FileError error;
    BY_HANDLE_FILE_INFORMATION information;
    LARGE_INTEGER size;
    // A device (CON, NUL, a serial port) is no file to read a bulletin from.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        !GetFileSizeEx(file, &size)) {
      error = FileError::refusal(FileError::Kind::kNotARegularFile);
    } else if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      error = FileError::refusal(FileError::Kind::kIsADirectory);
    } else if (itself && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      error = FileError::refusal(FileError::Kind::kNotARegularFile);
    }
    int descriptor = -1;
    if (!error.failed()) {
      _doserrno = 0;
      descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
      if (descriptor < 0) error = runtimeError();
    }
    if (error.failed()) {
      CloseHandle(file);
      return error;
    }
    const std::uint64_t bytes = size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
    if (facts != nullptr) {
      *facts = {};
      facts->size = bytes;
    }
    opened_[descriptor] = remaining_[descriptor] = bytes;
    *handle = descriptor;
    return {};
  }

  FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) override {
    *count = 0;
    auto remaining = remaining_.find(handle);
    if (remaining == remaining_.end() || remaining->second == 0) return {};
    if (size > remaining->second) size = static_cast<std::size_t>(remaining->second);
    _doserrno = 0;
    int taken = _read(handle, buffer, static_cast<unsigned>(size));
    if (taken < 0) return runtimeError();
    *count = static_cast<std::size_t>(taken);
    remaining->second = taken == 0 ? 0 : remaining->second - static_cast<std::uint64_t>(taken);
    return {};
  }

  FilePlace locate(const Directory& directory, const std::string& name) override {
    if (directory.handle == kNoDirectory) return {};
    return placeOf(inDirectory(directory.path, name));
  }

  // Replacing.

  FileError findTarget(const Directory& directory, const std::string& name,
                       ReplacementTarget* target) override {
    *target = {};
    if (directory.handle == kNoDirectory) {
      target->failedDirectory = directory.path;
      return directory.error;
    }
    const std::string path = shownPath(directory, name);
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      FileError error = FileError::lastSystemError();
      if (!error.missing()) return error;
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      return FileError::refusal(FileError::Kind::kIsADirectory);
    } else if (attributes & FILE_ATTRIBUTE_READONLY) {
      return FileError::refusal(FileError::Kind::kPermissionDenied);
    } else {
      target->kept.previous = true;
    }
    target->place = placeOf(path);
    target->directory = 0;
    target->directoryPath = directoryOf(path);
    target->name = nameOf(path);
    target->path = path;
    return {};
  }

  void release(ReplacementTarget& target) override { target.directory = kNoDirectory; }

  // Windows keeps no write permission of a directory that could be read without trying.
  FileError checkCreatable(const ReplacementTarget& target) override {
    DWORD attributes = GetFileAttributesA(target.directoryPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileError::lastSystemError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FileError::system(ERROR_DIRECTORY);
    return {};
  }

  FileError createTemporary(const ReplacementTarget& target, const std::string& name,
                            int* handle) override {
    FileError error;
    *handle = createNoted(target, name, [&] {
      int descriptor;
      error = createNew(pathOf(target, name), &descriptor);
      return descriptor;
    });
    return error;
  }

  FileError write(int handle, const char* data, std::size_t size) override {
    return writeAll(handle, data, size);
  }

  FileError sync(int handle) override {
    _doserrno = 0;
    return _commit(handle) == 0 ? FileError() : runtimeError();
  }

  FileError rewind(int handle) override {
    auto opened = opened_.find(handle);
    if (opened == opened_.end()) return FileError::system(EBADF);
    _doserrno = 0;
    if (_lseeki64(handle, 0, SEEK_SET) != 0) return runtimeError();
    remaining_[handle] = opened->second;
    return {};
  }

  FileError close(int handle) override {
    remaining_.erase(handle);
    opened_.erase(handle);
    _doserrno = 0;
    return _close(handle) == 0 ? FileError() : runtimeError();
  }

  FileError closeTemporary(int handle) override {
    _doserrno = 0;
    return _close(handle) == 0 ? FileError() : runtimeError();
  }

  // A new file takes the permissions of its directory, as every file there does: there is
  // nothing to give it.
  FileError setOwner(int, long, long) override { return {}; }
  FileError setAccessControl(int, const std::string&) override { return {}; }
  FileError removeAccessControl(int) override { return {}; }
  std::string readEntriesOf(const std::string&) override { return ""; }
  FileError setMode(int, unsigned) override { return {}; }
  FileError setExtendedAttribute(int, const std::string&, const std::string&) override {
    return {};
  }

  FileError rename(const ReplacementTarget& target, const std::string& from,
                   const std::string& to) override {
    if (!MoveFileExA(pathOf(target, from).c_str(), pathOf(target, to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return FileError::lastSystemError();
    }
    forgetTemporaryFile(target, from);
    return {};
  }

  // Without MOVEFILE_REPLACE_EXISTING, a name that stands already is never replaced.
  FileError renameNew(const ReplacementTarget& target, const std::string& from,
                      const std::string& to) override {
    if (!MoveFileExA(pathOf(target, from).c_str(), pathOf(target, to).c_str(),
                     MOVEFILE_WRITE_THROUGH)) {
      return FileError::lastSystemError();
    }
    forgetTemporaryFile(target, from);
    return {};
  }

  FileError remove(const ReplacementTarget& target, const std::string& name) override {
    if (!DeleteFileA(pathOf(target, name).c_str())) return FileError::lastSystemError();
    forgetTemporaryFile(target, name);
    return {};
  }

  // MOVEFILE_WRITE_THROUGH has made each rename durable.
  FileError syncDirectory(const ReplacementTarget&) override { return {}; }

  // Windows keeps no open file of the target to write through, and no owners to judge it by:
  // the state file is replaced there.
  FileError rewrite(const ReplacementTarget&, const std::vector<std::string_view>&) override {
    return FileError::system(ERROR_NOT_SUPPORTED);
  }

  FileError copyTarget(const ReplacementTarget& target, const std::string& name, int* handle,
                       KeptAttributes* kept) override {
    *handle = -1;
    *kept = {};
    kept->previous = true;
    HANDLE source = CreateFileA(target.path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (source == INVALID_HANDLE_VALUE) return FileError::lastSystemError();
    int copy;
    FileError error = createTemporary(target, name, &copy);
    while (!error.failed()) {
      DWORD count = 0;
      if (!ReadFile(source, copyBuffer_, sizeof copyBuffer_, &count, nullptr)) {
        error = FileError::lastSystemError();
      } else if (count == 0) {
        break;
      } else {
        error = writeAll(copy, copyBuffer_, count);
      }
    }
    CloseHandle(source);
    if (copy < 0) return error;
    if (error.failed()) {
      _close(copy);
      remove(target, name);
      return error;
    }
    *handle = copy;
    return {};
  }

  // The lock file of the directory, held open without leave to delete or rename it, so that
  // its name stands for the locked file for as long as it is held. A share's lock reaches
  // every machine that uses the share, as a mutex of one machine would not.
  FileError lock(const ReplacementTarget& target, LockWait& wait, int* handle) override {
    *handle = -1;
    int slot = 0;
    while (slot < kLocks && locks_[slot] != INVALID_HANDLE_VALUE) ++slot;
    if (slot == kLocks) return FileError::system(ERROR_TOO_MANY_OPEN_FILES);
    const std::string path = pathOf(target, kLockFileName);
    const ULONGLONG start = GetTickCount64();
    auto waited = [&] { return static_cast<long>(GetTickCount64() - start); };
    auto takeWaited = [&] {
      const long spent = waited();
      wait.milliseconds = spent < wait.milliseconds ? wait.milliseconds - spent : 0;
    };
    for (;;) {
      HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        // Another run holds it open: its lock is as good as taken.
        if (GetLastError() != ERROR_SHARING_VIOLATION) return FileError::lastSystemError();
      } else {
        BY_HANDLE_FILE_INFORMATION information;
        if (!GetFileInformationByHandle(file, &information)) {
          FileError error = FileError::lastSystemError();
          CloseHandle(file);
          return error;
        }
        if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
          // A link: replaced by a file of the run's own.
          CloseHandle(file);
          if (!DeleteFileA(path.c_str())) return FileError::lastSystemError();
          continue;
        }
        OVERLAPPED whole = {};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &whole)) {
          takeWaited();
          locks_[slot] = file;
          *handle = slot;
          return {};
        }
        const DWORD code = GetLastError();
        CloseHandle(file);
        if (code != ERROR_LOCK_VIOLATION) return FileError::system(static_cast<int>(code));
      }
      if (waited() >= wait.milliseconds) {
        wait.milliseconds = 0;
        return FileError::refusal(FileError::Kind::kLockHeld);
      }
      Sleep(kLockPollMilliseconds);
    }
  }

  void unlock(int handle) override {
    if (handle < 0 || handle >= kLocks || locks_[handle] == INVALID_HANDLE_VALUE) return;
    CloseHandle(locks_[handle]);  // which lets go of its lock
    locks_[handle] = INVALID_HANDLE_VALUE;
  }

  FileError makeDirectory(const Directory& directory, const std::string& name) override {
    if (directory.handle == kNoDirectory) return directory.error;
    if (!CreateDirectoryA(shownPath(directory, name).c_str(), nullptr)) {
      return FileError::lastSystemError();
    }
    return {};
  }

  FileError list(const ReplacementTarget& target, std::vector<std::string>* names) override {
    names->clear();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pathOf(target, "*").c_str(), &found);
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

  FileError secondsSinceModified(const ReplacementTarget& target, const std::string& name,
                                 long* seconds) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(pathOf(target, name).c_str(), GetFileExInfoStandard, &data)) {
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

  // The process.

  long processId() override { return static_cast<long>(GetCurrentProcessId()); }

  std::uint64_t unforeseeableNumber() override {
    std::uint64_t number = 0;
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&number), sizeof number,
                        BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
      // The performance counter, which no one can foresee to the tick either.
      LARGE_INTEGER now;
      QueryPerformanceCounter(&now);
      number = static_cast<std::uint64_t>(now.QuadPart);
    }
    return number;
  }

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

  void holdInterruptions() override { kvscorer::holdInterruptions(); }
  void releaseInterruptions() override { kvscorer::releaseInterruptions(); }

  std::vector<FileIdentity> outputFiles() override {
    std::vector<FileIdentity> files;
    for (DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
      HANDLE handle = GetStdHandle(stream);
      if (handle == nullptr || handle == INVALID_HANDLE_VALUE) continue;
      if (GetFileType(handle) != FILE_TYPE_DISK) continue;  // a console or a pipe
      if (FileIdentity identity = identityOf(handle); identity.exists) files.push_back(identity);
    }
    return files;
  }

  // A Windows run acts as the user that started it.
  bool isSuperuser() override { return false; }
  // Windows keeps no owners here: the files are the user's that started the run.
  long actingUser() override { return -1; }
  Switch actAs(long) override {
    return {Switch::Outcome::kFailed, FileError::system(ERROR_NOT_SUPPORTED)};
  }

 private:
  static constexpr int kLocks = 4;
  HANDLE locks_[kLocks] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                           INVALID_HANDLE_VALUE};
  std::map<int, std::uint64_t> remaining_;
  std::map<int, std::uint64_t> opened_;  // each file's size when it was opened
  // The directories opened by openSubdirectory, held until they are closed, by their handles
  // of the seam (the others, found by their paths, are 0).
  std::map<int, HANDLE> heldDirectories_;
  int nextHeld_ = 1;
  char copyBuffer_[65536];
};

}  // namespace

FileSystem& realFileSystem() {
  static WindowsFileSystem fileSystem;
  return fileSystem;
}

}  // namespace kvscorer
