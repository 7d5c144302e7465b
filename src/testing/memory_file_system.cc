/*
 * Keeps files as a map from whole path to bytes and directories as a set of paths, and hands out
 * handles from one counter that never goes back. A typical call resolves its directory handle to a
 * path, passes through event(), which logs it and may return a planned error, and only then looks
 * at or changes the maps. A planned failure therefore usually leaves the files as they were.
 * Replacing a file goes from findTarget through a temporary to a rename, with paths taken from the
 * target.
 */
#include "testing/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace kvscorer::testing {
namespace {

std::string baseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/league/A.TXT" gives "/league", "/A.TXT" gives "/", and a bare "A.TXT" gives "", which stands
// for the current directory.
std::string parentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Paths are compared as text, so "/league/" would be another directory than "/league". Parents are
// not added.
void MemoryFileSystem::addDirectory(const std::string& path) {
  directories_.insert(path);
}

// Sets up a file without logging an event, and asks for no directory to hold it.
void MemoryFileSystem::writeFile(const std::string& path, const std::string& bytes) {
  files_[path] = bytes;
}

std::string MemoryFileSystem::file(const std::string& path) const {
  auto found = files_.find(path);
  return found == files_.end() ? "" : found->second;
}

std::vector<std::string> MemoryFileSystem::names(const std::string& directory) const {
  std::vector<std::string> found;
  for (const auto& [path, bytes] : files_) {
    // Only direct children match, and subdirectories are left out because they are not in files_.
    // The map's order by path gives the sorted names.
    if (parentOf(path) == directory) found.push_back(baseName(path));
  }
  return found;
}

FileError MemoryFileSystem::event(const std::string& call, const std::string& what) {
  events_.push_back(what.empty() ? call : call + " " + what);
  // Counts run per kind of call over all files, and a failed call counts too. With a fault of
  // "write", 2, ENOSPC, the second write of the whole run fails and the third goes through.
  int count = ++counts_[call];
  for (const Fault& fault : faults_) {
    if (fault.call == call && fault.nth == count) return FileError::system(fault.error);
  }
  return {};
}

std::string MemoryFileSystem::pathIn(const std::string& directory, const std::string& name) const {
  // An absolute name overrides the directory, and an empty directory leaves the name relative.
  if (directory.empty() || name.starts_with("/")) return name;
  // The root already ends in a slash, so joining it like the others would give "//name", which
  // matches no stored path.
  return directory == "/" ? "/" + name : directory + "/" + name;
}

const std::string* MemoryFileSystem::directoryOf(int handle) const {
  // Static because its address is returned. The empty path makes pathIn leave names as they are.
  static const std::string kCurrent;
  if (handle == kCurrentDirectory) return &kCurrent;
  auto found = directoryHandles_.find(handle);
  return found == directoryHandles_.end() ? nullptr : &found->second;
}

Directory MemoryFileSystem::openDirectory(const Directory& from, const std::string& path,
                                          LinkRule) {
  Directory directory;
  directory.path = path;
  const std::string* start = directoryOf(from.handle);
  const std::string full = pathIn(start != nullptr ? *start : "", path);
  // The planned error is asked for first, so it wins over the errors for a missing directory or a
  // file in its place.
  if (FileError error = event("open-dir", full); error.failed()) {
    directory.error = error;
  } else if (directories_.count(full) == 0) {
    directory.error = FileError::system(files_.count(full) != 0 ? ENOTDIR : ENOENT);
  } else {
    directory.handle = nextHandle_++;
    directoryHandles_[directory.handle] = full;
  }
  return directory;
}

Directory MemoryFileSystem::openSubdirectory(const Directory& directory, const std::string& name,
                                             FileFacts* facts) {
  *facts = {};
  Directory opened;
  // This path keeps the caller's spelling, while the handle below stands for the resolved one.
  opened.path = directory.path.empty() ? name : directory.path + "/" + name;
  opened.links = LinkRule::kNone;
  opened.ownFilesOnly = true;
  opened.actingUser = directory.actingUser;
  const std::string* in = directoryOf(directory.handle);
  // A parent that never opened passes its own error on, and no event is logged because no call
  // would be made.
  if (in == nullptr) {
    opened.error = directory.error;
    return opened;
  }
  const std::string full = pathIn(*in, name);
  if (FileError error = event("open-dir", full); error.failed()) {
    opened.error = error;
  } else if (directories_.count(full) == 0) {
    opened.error = FileError::system(files_.count(full) != 0 ? ENOTDIR : ENOENT);
  } else {
    opened.handle = nextHandle_++;
    directoryHandles_[opened.handle] = full;
  }
  return opened;
}

FileError MemoryFileSystem::makeDirectory(const Directory& directory, const std::string& name) {
  const std::string* in = directoryOf(directory.handle);
  if (in == nullptr) return directory.error;
  const std::string full = pathIn(*in, name);
  if (FileError error = event("mkdir", full); error.failed()) return error;
  // A file of the same name blocks the directory as well. The event is already logged by then, so
  // a refused attempt still shows up and counts.
  if (directories_.count(full) != 0 || files_.count(full) != 0) return FileError::system(EEXIST);
  directories_.insert(full);
  return {};
}

void MemoryFileSystem::closeDirectory(Directory& directory) {
  // Erasing an unknown handle does nothing, so closing a directory that failed to open, or closing
  // it twice, has no effect.
  directoryHandles_.erase(directory.handle);
  directory.handle = kNoDirectory;
}

FileError MemoryFileSystem::open(const Directory& directory, const std::string& name, int* handle,
                                 FileFacts* facts) {
  *handle = -1;
  const std::string* in = directoryOf(directory.handle);
  if (in == nullptr) return directory.error;
  const std::string path = pathIn(*in, name);
  // Events of open files carry the bare name, so files of the same name in two directories look
  // alike in the log.
  if (FileError error = event("open", baseName(path)); error.failed()) return error;
  if (directories_.count(path) != 0) return FileError::refusal(FileError::Kind::kIsADirectory);
  if (files_.count(path) == 0) return FileError::system(ENOENT);
  if (facts != nullptr) {
    *facts = {};
    facts->size = files_[path].size();
  }
  *handle = nextHandle_++;
  open_[*handle] = {path, false};
  return {};
}

FileError MemoryFileSystem::read(int handle, char* buffer, std::size_t size, std::size_t* count) {
  *count = 0;
  // at() throws std::out_of_range for a handle that is not open, so misuse ends the test instead
  // of passing as a file error.
  Open& file = open_.at(handle);
  if (FileError error = event("read", baseName(file.path)); error.failed()) return error;
  // The bytes are looked up by path at each read, so later changes to the file are seen. With 10
  // bytes, position 8 and size 4, the count is 2; the next read gives 0, the end of the file.
  const std::string& bytes = files_[file.path];
  *count = std::min(size, bytes.size() - std::min(file.position, bytes.size()));
  std::memcpy(buffer, bytes.data() + file.position, *count);
  file.position += *count;
  return {};
}

FileError MemoryFileSystem::rewind(int handle) {
  Open& file = open_.at(handle);
  if (FileError error = event("rewind", baseName(file.path)); error.failed()) return error;
  file.position = 0;
  return {};
}

FileError MemoryFileSystem::close(int handle) {
  auto found = open_.find(handle);
  if (found == open_.end()) return FileError::system(EBADF);
  // Copied because the erase below destroys the entry that holds it.
  const std::string path = found->second.path;
  // The handle goes before the event, so it is released even when the close is made to fail.
  open_.erase(found);
  return event("close", baseName(path));
}

// A directory or a file is told apart by the hash of its path.
FilePlace MemoryFileSystem::locate(const Directory& directory, const std::string& name) {
  const std::string* in = directoryOf(directory.handle);
  if (in == nullptr) return {};
  return placeOf(pathIn(*in, name));
}

FilePlace MemoryFileSystem::placeOf(const std::string& path) const {
  FilePlace place;
  place.known = true;
  place.directory = {true, 1, std::hash<std::string>()(parentOf(path))};
  place.name = baseName(path);
  // A file that does not exist yet is described by its directory and name alone.
  if (files_.count(path) != 0) place.file = {true, 1, std::hash<std::string>()(path)};
  return place;
}

// Succeeds for a missing file too, with kept.previous false. It logs no event, so no fault can
// reach it.
FileError MemoryFileSystem::findTarget(const Directory& directory, const std::string& name,
                                       ReplacementTarget* target) {
  *target = {};
  const std::string* in = directoryOf(directory.handle);
  if (in == nullptr) {
    target->failedDirectory = directory.path;
    return directory.error;
  }
  const std::string path = pathIn(*in, name);
  if (directories_.count(path) != 0) return FileError::refusal(FileError::Kind::kIsADirectory);
  // The handle is borrowed from the caller's directory, which is why release() forgets it without
  // closing it.
  target->directory = directory.handle;
  target->directoryPath = parentOf(path);
  target->name = baseName(path);
  target->path = path;
  target->place = placeOf(path);
  target->kept.previous = files_.count(path) != 0;
  target->kept.mode = 0644;
  if (auto list = accessControls_.find(path); list != accessControls_.end()) {
    target->kept.accessControl = list->second;
  }
  return {};
}

void MemoryFileSystem::release(ReplacementTarget& target) {
  target.directory = kNoDirectory;
}

FileError MemoryFileSystem::checkCreatable(const ReplacementTarget& target) {
  return directories_.count(target.directoryPath) != 0 ? FileError() : FileError::system(ENOENT);
}

FileError MemoryFileSystem::createTemporary(const ReplacementTarget& target,
                                            const std::string& name, int* handle) {
  *handle = -1;
  if (FileError error = event("create", name); error.failed()) return error;
  const std::string path = pathIn(target.directoryPath, name);
  // A temporary must be new: a name already in use is refused and that file keeps its bytes.
  if (files_.count(path) != 0) return FileError::system(EEXIST);
  files_[path] = "";
  *handle = nextHandle_++;
  open_[*handle] = {path, true};
  return {};
}

FileError MemoryFileSystem::write(int handle, const char* data, std::size_t size) {
  Open& file = open_.at(handle);
  if (FileError error = event("write", baseName(file.path)); error.failed()) return error;
  // Appends at the end, whatever was read, and takes all the bytes or, on a planned error, none.
  files_[file.path].append(data, size);
  return {};
}

FileError MemoryFileSystem::sync(int handle) {
  return event("sync", baseName(open_.at(handle).path));
}

FileError MemoryFileSystem::closeTemporary(int handle) {
  // Shares the "close" count with input files, so a fault on the n-th close must count both.
  return close(handle);
}

// Only logged, as "owner NAME 1000:100"; no owner is stored.
FileError MemoryFileSystem::setOwner(int handle, long owner, long group) {
  return event("owner", baseName(open_.at(handle).path) + " " + std::to_string(owner) + ":" +
                            std::to_string(group));
}

FileError MemoryFileSystem::setAccessControl(int handle, const std::string& list) {
  // The list goes to the log alone. findTarget keeps reporting what the test set for the path, so
  // a test must look at the events to see that a list was applied.
  return event("acl", baseName(open_.at(handle).path) + " " + list);
}

FileError MemoryFileSystem::removeAccessControl(int handle) {
  return event("remove-acl", baseName(open_.at(handle).path));
}

// "user::rw-,user:nobody:rw-,mask::rw-" becomes "user::rw-,user:nobody:r--,mask::r--". An entry
// without "r" ends up with "---".
std::string MemoryFileSystem::readEntriesOf(const std::string& list) {
  std::string read;
  std::size_t at = 0;
  while (at < list.size()) {
    // The last entry has no comma after it; find then gives npos, which min cuts to the length of
    // the list.
    const std::size_t end = std::min(list.find(',', at), list.size());
    std::string entry = list.substr(at, end - at);
    // The permissions are the last three characters, so a shorter entry is copied unchanged.
    if (entry.size() >= 3) {
      const bool owners = entry.starts_with("user::");
      const bool reads = entry[entry.size() - 3] == 'r';
      entry.replace(entry.size() - 3, 3, owners ? "rw-" : reads ? "r--" : "---");
    }
    if (!read.empty()) read += ',';
    read += entry;
    at = end + 1;
  }
  return read;
}

FileError MemoryFileSystem::setMode(int handle, unsigned mode) {
  char octal[8];
  // Four digits with leading zeros, so that mode 0600 is logged as "0600".
  std::snprintf(octal, sizeof octal, "%04o", mode);
  return event("mode", baseName(open_.at(handle).path) + " " + octal);
}

FileError MemoryFileSystem::setExtendedAttribute(int handle, const std::string& name,
                                                 const std::string&) {
  return event("xattr", baseName(open_.at(handle).path) + " " + name);
}

// Replaces a file already named `to`. Open handles keep their old path, so a temporary has to be
// closed first: a later write would create the old name again.
FileError MemoryFileSystem::rename(const ReplacementTarget& target, const std::string& from,
                                   const std::string& to) {
  if (FileError error = event("rename", from + " " + to); error.failed()) return error;
  auto found = files_.find(pathIn(target.directoryPath, from));
  if (found == files_.end()) return FileError::system(ENOENT);
  std::string bytes = std::move(found->second);
  files_.erase(found);
  files_[pathIn(target.directoryPath, to)] = std::move(bytes);
  return {};
}

FileError MemoryFileSystem::renameNew(const ReplacementTarget& target, const std::string& from,
                                      const std::string& to) {
  if (FileError error = event("rename-new", from + " " + to); error.failed()) return error;
  // Unlike rename, an existing `to` is an error, and both files stay as they were.
  if (files_.count(pathIn(target.directoryPath, to)) != 0) return FileError::system(EEXIST);
  auto found = files_.find(pathIn(target.directoryPath, from));
  if (found == files_.end()) return FileError::system(ENOENT);
  std::string bytes = std::move(found->second);
  files_.erase(found);
  files_[pathIn(target.directoryPath, to)] = std::move(bytes);
  return {};
}

FileError MemoryFileSystem::remove(const ReplacementTarget& target, const std::string& name) {
  if (FileError error = event("remove", name); error.failed()) return error;
  return files_.erase(pathIn(target.directoryPath, name)) != 0 ? FileError()
                                                               : FileError::system(ENOENT);
}

FileError MemoryFileSystem::syncDirectory(const ReplacementTarget& target) {
  return event("sync-dir", target.directoryPath);
}

FileError MemoryFileSystem::copyTarget(const ReplacementTarget& target, const std::string& name,
                                       int* handle, KeptAttributes* kept) {
  *handle = -1;
  if (FileError error = event("copy", target.name + " " + name); error.failed()) return error;
  auto found = files_.find(target.path);
  if (found == files_.end()) return FileError::system(ENOENT);
  const std::string path = pathIn(target.directoryPath, name);
  if (files_.count(path) != 0) return FileError::system(EEXIST);
  // Inserting into a std::map leaves iterators valid, so `found` can still be read here. The
  // copy's handle then appends after these bytes.
  files_[path] = found->second;
  *kept = target.kept;
  *handle = nextHandle_++;
  open_[*handle] = {path, true};
  return {};
}

FileError MemoryFileSystem::rewrite(const ReplacementTarget& target,
                                    const std::vector<std::string_view>& pieces) {
  // A planned failure comes before the clear, so the old contents survive whole.
  if (FileError error = event("rewrite", target.name); error.failed()) return error;
  auto found = files_.find(target.path);
  if (found == files_.end()) return FileError::system(ENOENT);
  found->second.clear();
  for (const std::string_view piece : pieces) found->second.append(piece);
  return {};
}

FileError MemoryFileSystem::lock(const ReplacementTarget& target, LockWait& wait, int* handle) {
  *handle = -1;
  if (FileError error = event("lock", target.directoryPath); error.failed()) return error;
  // The wait is a budget that locks use up: with 500 ms left and a lock held for 200, 300 remain;
  // held for 800, the lock is refused and 0 remain. Equal times still get the lock.
  if (lockHeldFor_ > wait.milliseconds) {
    wait.milliseconds = 0;
    return FileError::refusal(FileError::Kind::kLockHeld);
  }
  wait.milliseconds -= lockHeldFor_;
  *handle = nextHandle_++;
  return {};
}

std::uint64_t MemoryFileSystem::unforeseeableNumber() {
  if (randomParts_.empty()) return 0;
  std::uint64_t part = randomParts_.front();
  randomParts_.pop_front();
  return part;
}

void MemoryFileSystem::unlock(int handle) {
  // A failed lock leaves the handle at -1, and unlocking that logs nothing.
  if (handle >= 0) events_.push_back("unlock");
}

FileError MemoryFileSystem::list(const ReplacementTarget& target, std::vector<std::string>* names) {
  *names = this->names(target.directoryPath);
  // The names are filled in before the event, so they are there even when this returns a planned
  // error.
  return event("list", target.directoryPath);
}

// Every file counts as just modified, whether it exists or not.
FileError MemoryFileSystem::secondsSinceModified(const ReplacementTarget&, const std::string&,
                                                 long* seconds) {
  *seconds = 0;
  return {};
}

}  // namespace kvscorer::testing
