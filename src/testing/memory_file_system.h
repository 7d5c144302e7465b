// A file system and process held in memory, for tests of what a run does with its files in
// what order: every call is logged as an event ("create NAME", "write NAME", "sync NAME",
// "rename FROM TO", "sync-dir DIRECTORY", ...), and any call of a kind can be made to fail.
//
// Its directories and files are named by whole paths ("/league/KVSCORES.TXT"); it has no
// links, owners or modes, and its process is no superuser. A fault is an error that the
// chosen call returns once; an interrupted call (EINTR) has done nothing, as the system's
// calls that are interrupted before they do anything.
#pragma once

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
  FileError open(const Directory& directory, const std::string& name, int* handle,
                 FileFacts* facts) override;
  FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) override;
  FileError close(int handle) override;
  FileIdentity identify(const Directory& directory, const std::string& name) override;

  FileError findTarget(const Directory& directory, const std::string& name,
                       ReplacementTarget* target) override;
  void release(ReplacementTarget& target) override;
  FileError checkCreatable(const ReplacementTarget& target) override;
  FileError createTemporary(const ReplacementTarget& target, const std::string& name,
                            int* handle) override;
  FileError write(int handle, const char* data, std::size_t size) override;
  FileError sync(int handle) override;
  FileError keep(int handle, const KeptAttributes& kept) override;
  FileError rename(const ReplacementTarget& target, const std::string& from,
                   const std::string& to) override;
  FileError remove(const ReplacementTarget& target, const std::string& name) override;
  FileError syncDirectory(const ReplacementTarget& target) override;
  FileError copyTarget(const ReplacementTarget& target, const std::string& name, int* handle,
                       KeptAttributes* kept) override;
  FileError lock(const ReplacementTarget& target, int* handle) override;
  void unlock(int handle) override;
  FileError list(const ReplacementTarget& target, std::vector<std::string>* names) override;
  FileError secondsSinceModified(const ReplacementTarget& target, const std::string& name,
                                 long* seconds) override;

  long processId() override { return 4711; }
  bool processIsAlive(long) override { return false; }
  void holdInterruptions() override { events_.push_back("hold"); }
  void releaseInterruptions() override { events_.push_back("release"); }
  bool isSuperuser() override { return false; }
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
  const std::string* directoryOf(int handle) const;

  std::set<std::string> directories_;
  std::map<std::string, std::string> files_;
  std::map<int, std::string> directoryHandles_;
  std::map<int, Open> open_;
  int nextHandle_ = 100;
  std::vector<Fault> faults_;
  std::map<std::string, int> counts_;
  std::vector<std::string> events_;
};

}  // namespace kvscorer::testing
