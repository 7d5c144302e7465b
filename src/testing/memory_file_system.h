// A file system and process held in memory, for tests of what a run does with its files in
// what order: every call is logged as an event ("create NAME", "write NAME", "sync NAME",
// "rename FROM TO", "sync-dir DIRECTORY", ...), and any call of a kind can be made to fail.
//
// Its directories and files are named by whole paths ("/league/KVSCORES.TXT"); it has no
// links or owners, every file has mode 0644 and, where a test gives it one, an access
// control list, and its process is no superuser. A fault is an error that the chosen call
// returns once; an interrupted call (EINTR) has done nothing, as the system's calls that are
// interrupted before they do anything. The random part of temporary names is 0, or what a
// test chose; a lock is free, or held by another process for as long as a test chose.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kvscorer::testing {

class MemoryFileSystem final : public FileSystem {
 public:
  // The calls that a test can make fail, by the first word of their events.
  struct Fault {
    std::string call;  // "read", "write", "sync", "rename", "sync-dir", ...
    int nth;           // from 1
    int error;         // errno
  };

  void addDirectory(const std::string& path);
  void writeFile(const std::string& path, const std::string& bytes);
  // Gives the file `path` an access control list, which a replacement keeps.
  void setAccessControlOf(const std::string& path, const std::string& list) {
    accessControls_[path] = list;
  }
  // The random parts of the next temporary names, one for each; 0 after them.
  void chooseRandomParts(std::deque<std::uint64_t> parts) { randomParts_ = std::move(parts); }
  // Each lock is held by another process for `milliseconds` from when it is asked for.
  void holdLocksFor(long milliseconds) { lockHeldFor_ = milliseconds; }
  // The bytes of a file; "" where there is none.
  std::string file(const std::string& path) const;
  bool exists(const std::string& path) const { return files_.count(path) != 0; }
  // The names of the files of a directory, sorted.
  std::vector<std::string> names(const std::string& directory) const;

  void fail(const Fault& fault) { faults_.push_back(fault); }
  // Every call, in order; reads and writes of inputs and bulletins as one event each.
  const std::vector<std::string>& events() const { return events_; }

  Directory openDirectory(const Directory& from, const std::string& path, LinkRule links) override;
  void closeDirectory(Directory& directory) override;
  Directory openSubdirectory(const Directory& directory, const std::string& name,
                             FileFacts* facts) override;
  FileError open(const Directory& directory, const std::string& name, int* handle,
                 FileFacts* facts) override;
  FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) override;
  FileError rewind(int handle) override;
  FileError close(int handle) override;
  FilePlace locate(const Directory& directory, const std::string& name) override;

  FileError findTarget(const Directory& directory, const std::string& name,
                       ReplacementTarget* target) override;
  void release(ReplacementTarget& target) override;
  FileError checkCreatable(const ReplacementTarget& target) override;
  FileError createTemporary(const ReplacementTarget& target, const std::string& name,
                            int* handle) override;
  FileError write(int handle, const char* data, std::size_t size) override;
  FileError sync(int handle) override;
  FileError closeTemporary(int handle) override;
  FileError setOwner(int handle, long owner, long group) override;
  FileError setAccessControl(int handle, const std::string& list) override;
  FileError removeAccessControl(int handle) override;
  // A list as a test gives it, "user::rw-,user:nobody:rw-,mask::rw-,other::r--": "rw-" for
  // the owner's entry, and every other entry with its "r" alone.
  std::string readEntriesOf(const std::string& list) override;
  FileError setMode(int handle, unsigned mode) override;
  FileError setExtendedAttribute(int handle, const std::string& name,
                                 const std::string& value) override;
  FileError rename(const ReplacementTarget& target, const std::string& from,
                   const std::string& to) override;
  FileError renameNew(const ReplacementTarget& target, const std::string& from,
                      const std::string& to) override;
  FileError remove(const ReplacementTarget& target, const std::string& name) override;
  FileError syncDirectory(const ReplacementTarget& target) override;
  FileError copyTarget(const ReplacementTarget& target, const std::string& name, int* handle,
                       KeptAttributes* kept) override;
  FileError rewrite(const ReplacementTarget& target,
                    const std::vector<std::string_view>& pieces) override;
  FileError lock(const ReplacementTarget& target, LockWait& wait, int* handle) override;
  void unlock(int handle) override;
  FileError makeDirectory(const Directory& directory, const std::string& name) override;
  FileError list(const ReplacementTarget& target, std::vector<std::string>* names) override;
  FileError secondsSinceModified(const ReplacementTarget& target, const std::string& name,
                                 long* seconds) override;

  long processId() override { return 4711; }
  bool processIsAlive(long) override { return false; }
  std::uint64_t unforeseeableNumber() override;
  void holdInterruptions() override { events_.push_back("hold"); }
  void releaseInterruptions() override { events_.push_back("release"); }
  std::vector<FileIdentity> outputFiles() override { return {}; }
  bool isSuperuser() override { return false; }
  long actingUser() override { return -1; }
  Switch actAs(long) override { return {Switch::Outcome::kFailed, FileError::system(EPERM)}; }

 private:
  struct Open {
    std::string path;
    bool writing;
    std::size_t position = 0;
  };
  // The error that the call of this kind fails with now, if any; logs the event.
  FileError event(const std::string& call, const std::string& what);
  std::string pathIn(const std::string& directory, const std::string& name) const;
  FilePlace placeOf(const std::string& path) const;
  const std::string* directoryOf(int handle) const;

  std::set<std::string> directories_;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::string> accessControls_;
  std::deque<std::uint64_t> randomParts_;
  long lockHeldFor_ = 0;
  std::map<int, std::string> directoryHandles_;
  std::map<int, Open> open_;
  int nextHandle_ = 100;
  std::vector<Fault> faults_;
  std::map<std::string, int> counts_;
  std::vector<std::string> events_;
};

}  // namespace kvscorer::testing
