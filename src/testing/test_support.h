// Helpers shared by the tests: a scratch directory, whole-file reads and writes, a console
// whose transcript can be read back, a pinned clock, and a run over a data directory.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/standings_table.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace kvscorer::testing {

// A fresh directory under the system's temporary directory, removed with its contents.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The bytes of a file; "" for a missing one, and "(not a regular file)" for anything else.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Copies every file of `from` into `to`.
void copyFiles(const std::filesystem::path& from, const std::filesystem::path& to);
// The names of the files in `directory`, sorted.
std::vector<std::string> fileNames(const std::filesystem::path& directory);

// Lines joined as DOS text: each followed by CR LF.
std::string dosLines(const std::vector<std::string>& lines);
// Text of code page 437 from readable UTF-8 (box-drawing characters), with "\n" as CR LF.
std::string dosText(const std::string& utf8);

// A golden fixture of the source tree, by its path below src/: of this build's tree, or of the
// one whose src/ KVSCORER_SOURCE_DIR names (a copy that other users cannot reach).
std::filesystem::path testdata(const std::string& relative);
// Compares `actual` with a golden fixture byte for byte. With KVSCORER_UPDATE_GOLDEN=1 in
// the environment the fixture is written instead, to be reviewed with git diff.
void expectGolden(const std::string& actual, const std::string& relative);

// Ranking lines as the game writes them: "(", the rank in columns 1 to 4, the name in
// columns 6 to 33 filled with blanks, and in player bulletins the BBS name from column 51.
std::string systemLine(int rank, const std::string& name);
std::string playerLine(int rank, const std::string& name, const std::string& bbsName);
// A game bulletin: a title, a heading, the ranking lines and a footer, as DOS text.
std::string gameBulletin(const std::vector<std::string>& rankingLines);

// The program that the process tests run: the one of this build, or the one that
// KVSCORER_TESTED_BINARY names (to show that a test fails against an earlier build).
std::string scorerBinary();
// A copy of scorerBinary() that every user may run, for the tests that run the program as
// another user: the build tree may stand where only its owner may enter (a checkout in a home
// directory of mode 0700). Made once per test process, in a directory of mode 0755 under the
// system's temporary directory, and removed when the process ends. The fixtures that such a
// run reads go into its scratch directory likewise.
std::string scorerBinaryForEveryUser();

struct ProgramRun {
  int status;  // the exit status, or 128 and the signal that ended the program
  std::string out;
  std::string err;
};
// Runs the program as a new process in `directory`, after the shell words `prefix` (a umask,
// a change of user, a limit), with `arguments`; after a prefix, the copy that every user may
// run. A run that has not ended after 60 seconds is
// killed, and shows as ended by SIGKILL.
ProgramRun runProgram(const std::filesystem::path& directory, const std::string& prefix = "",
                      const std::vector<std::string>& arguments = {});

// Runs the program as a new process in `directory`, as its own process (no shell), after the
// words of `prefix` that end by running it (setpriv …); and how many bytes it read, all reads
// of every file counted (the kernel's count of the process).
struct CountedRun {
  ProgramRun run;
  std::uint64_t bytesRead;
};
CountedRun runProgramCountingReads(const std::filesystem::path& directory,
                                   const std::vector<std::string>& prefix,
                                   const std::vector<std::string>& arguments = {});

// A child process of another user, with the supplementary group `group`, that runs `work`
// until it is killed (stop()).
int startAs(unsigned user, unsigned group, const std::function<void()>& work);
void stop(int child);

// A directory of the host, opened as a run opens its data directory, and closed with the
// object.
class OpenedDirectory {
 public:
  explicit OpenedDirectory(const std::filesystem::path& path);
  ~OpenedDirectory();
  OpenedDirectory(const OpenedDirectory&) = delete;
  OpenedDirectory& operator=(const OpenedDirectory&) = delete;

  operator const Directory&() const { return directory_; }
  const Directory& get() const { return directory_; }

 private:
  Directory directory_;
};

// A FAT file system of 4 MB, in an image beside `mount`, mounted at `mount` by fusefat (for
// every user where the superuser mounts it, as a DOS emulator's share would be) and unmounted
// with the object. It keeps no hard links, owners or modes. whyNot() is why none could be
// mounted: no /dev/fuse for this user, which skips the test; a missing tool fails it.
class FatFileSystem {
 public:
  explicit FatFileSystem(const std::filesystem::path& mount);
  ~FatFileSystem();
  FatFileSystem(const FatFileSystem&) = delete;
  FatFileSystem& operator=(const FatFileSystem&) = delete;

  const std::string& whyNot() const { return whyNot_; }

 private:
  std::filesystem::path mount_;
  std::string whyNot_;
  bool mounted_ = false;
};

// The calls of the file seam that a test can make fail.
enum class FileCall {
  kOpenForReading,
  kRead,
  kCreate,
  kWrite,
  kSync,
  kClose,
  kRename,
  kRemove,
  kCopy,
  kKeepAttributes,  // the owner, the access control list, the mode, an extended attribute
  kListDirectory,
  kSecondsSinceModified,
  kSyncDirectory,
  kRewrite,  // a file written again in place
  kCount
};

// "failing call 2 of the kind write", for the messages of failed tests.
std::string describe(FileCall call, int nth);

// The host's files and process, except that the `failAt`-th call (from 1) of the kind `call`
// fails with the system error `error`, and that the process never acts as another user (a
// test that needs the switch runs the program). Counts every call of each kind; closes count
// only for files being written, whose close can lose data. Also records the order of the
// calls that put files into place (attributes, locks, renames, syncs, held signals), for the
// tests that check it.
class FaultyFileSystem final : public FileSystem {
 public:
  FaultyFileSystem() = default;
  FaultyFileSystem(FileCall call, int failAt, int error) { fail(call, failAt, error); }

  // Makes the `failAt`-th call of the kind `call` fail with `error`, and with `andLater` every
  // later one too (a file system that turned read-only).
  void fail(FileCall call, int failAt, int error, bool andLater = false) {
    rules_.push_back({call, failAt, error, andLater});
  }

  int calls(FileCall call) const { return counts_[static_cast<int>(call)]; }
  // How many bytes all reads of inputs have read; and the reads of the inputs named `name`.
  std::uint64_t bytesRead() const { return bytesRead_; }
  std::uint64_t bytesReadOf(const std::string& name) const {
    auto found = bytesReadOf_.find(name);
    return found == bytesReadOf_.end() ? 0 : found->second;
  }
  // The path that the failed call was about: the file created, written, closed, renamed
  // into place, copied or removed.
  const std::string& failedPath() const { return failedPath_; }
  // "owner NAME", "acl NAME", "remove-acl NAME", "mode NAME 0640", "xattr NAME ATTRIBUTE",
  // "lock", "unlock", "hold", "release", "sync NAME" (a file being written), "rename FROM TO",
  // "rename-new FROM TO", "mkdir DIRECTORY", "sync-dir DIRECTORY" and "rewrite NAME" (a file
  // written again in place), in the order of the calls.
  const std::vector<std::string>& events() const { return events_; }
  // Called before each rename, with the directory and both names.
  void beforeRename(
      std::function<void(const ReplacementTarget&, const std::string& from, const std::string& to)>
          call) {
    beforeRename_ = std::move(call);
  }

  Directory openDirectory(const Directory& from, const std::string& path, LinkRule links) override {
    return real_.openDirectory(from, path, links);
  }
  void closeDirectory(Directory& directory) override { real_.closeDirectory(directory); }
  Directory openSubdirectory(const Directory& directory, const std::string& name,
                             FileFacts* facts) override {
    return real_.openSubdirectory(directory, name, facts);
  }
  FileError open(const Directory& directory, const std::string& name, int* handle,
                 FileFacts* facts) override;
  FileError read(int handle, char* buffer, std::size_t size, std::size_t* count) override;
  FileError rewind(int handle) override { return real_.rewind(handle); }
  FileError close(int handle) override;
  FilePlace locate(const Directory& directory, const std::string& name) override {
    return real_.locate(directory, name);
  }

  FileError findTarget(const Directory& directory, const std::string& name,
                       ReplacementTarget* target) override {
    return real_.findTarget(directory, name, target);
  }
  void release(ReplacementTarget& target) override { real_.release(target); }
  FileError checkCreatable(const ReplacementTarget& target) override {
    return real_.checkCreatable(target);
  }
  FileError createTemporary(const ReplacementTarget& target, const std::string& name,
                            int* handle) override;
  FileError write(int handle, const char* data, std::size_t size) override;
  FileError sync(int handle) override;
  FileError closeTemporary(int handle) override;
  FileError setOwner(int handle, long owner, long group) override;
  FileError setAccessControl(int handle, const std::string& list) override;
  FileError removeAccessControl(int handle) override;
  std::string readEntriesOf(const std::string& list) override { return real_.readEntriesOf(list); }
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

  long processId() override { return real_.processId(); }
  bool processIsAlive(long processId) override { return real_.processIsAlive(processId); }
  std::uint64_t unforeseeableNumber() override { return real_.unforeseeableNumber(); }
  void holdInterruptions() override;
  void releaseInterruptions() override;
  std::vector<FileIdentity> outputFiles() override { return real_.outputFiles(); }
  bool isSuperuser() override { return real_.isSuperuser(); }
  long actingUser() override { return real_.actingUser(); }
  Switch actAs(long) override { return {Switch::Outcome::kFailed, FileError::system(EPERM)}; }

 private:
  // The error of this call, where a rule fails it: the one that the last fails() found.
  bool fails(FileCall call, const std::string& path);
  // Logs an attribute call on `handle` as "WHAT NAME DETAIL"; true where a rule fails it
  // (never for a copy of a previous file).
  bool attributeFails(const std::string& what, int handle, const std::string& detail);

  struct Rule {
    FileCall call;
    int failAt;
    int error;
    bool andLater;
  };
  FileSystem& real_ = realFileSystem();
  std::vector<Rule> rules_;
  int error_ = 0;
  int counts_[static_cast<int>(FileCall::kCount)] = {};
  std::uint64_t bytesRead_ = 0;
  std::map<std::string, std::uint64_t> bytesReadOf_;  // by the name opened
  std::map<int, std::string> reading_;                // inputs open, and their names
  std::map<int, std::string> written_;                // handles being written, and their paths
  std::map<int, std::string> copies_;  // copies of a previous file, which the copy call fails
  std::string failedPath_;
  std::vector<std::string> events_;
  std::function<void(const ReplacementTarget&, const std::string&, const std::string&)>
      beforeRename_;
};

// The host's files and process for a test that runs the scorer in its own process: a
// FaultyFileSystem that fails no call.
FileSystem& hostFileSystem();

// A console over two temporary files, as when standard output is not a terminal.
class CapturedConsole {
 public:
  explicit CapturedConsole(bool terminal = false);
  ~CapturedConsole();
  Console& console() { return console_; }
  std::string out();
  std::string err();

 private:
  std::FILE* out_;
  std::FILE* err_;
  Console console_;
};

class PinnedClock final : public Clock {
 public:
  explicit PinnedClock(DateTime time) : time_(time) {}
  DateTime now() override { return time_; }

 private:
  DateTime time_;
};

// 14 March 1995, 09:05:07: the date of the bulletins of league 07.
inline constexpr DateTime kExampleTime{1995, 3, 14, 9, 5, 7};

// A scratch data directory, with what a run over it needs: the file system, a pinned clock,
// a console whose transcript can be read back, and, for tests of single steps, settings
// whose data directory is the scratch directory and a standings table.
class TestRun {
 public:
  explicit TestRun(FileSystem& fileSystem = hostFileSystem(), DateTime time = kExampleTime);

  // Settings of game kind "BBOO" (game A, the regions bulletins), with the game and the
  // passes resolved, and the scratch directory as data directory; resolveGameAndPasses()
  // again after a change of the game kind.
  Settings& settings() { return settings_; }
  // The scratch directory, opened as a run opens its data directory.
  const Directory& dataDirectory() const { return dataDirectory_; }
  StandingsTable& table() { return *table_; }
  FileSystem& fileSystem() { return fileSystem_; }
  Clock& clock() { return clock_; }

  const ScratchDirectory& directory() const { return directory_; }
  std::string file(const std::string& name) const { return directory_.file(name); }
  void write(const std::string& name, const std::string& bytes) const;
  // Writes a configuration file whose data directory is the scratch directory.
  void configure(const std::string& leagueId, const std::string& gameKind, int first, int score,
                 int networth) const;

  // Runs the scorer with the configuration file of the scratch directory, on a fresh
  // console, as a new process would; returns the exit status.
  int run();
  int run(const std::vector<std::string>& arguments);
  // The console transcript of the last run, with the scratch directory shown as "DATA".
  std::string out();
  std::string err();
  // A text with the scratch directory shown as "DATA".
  std::string shown(std::string text) const;

 private:
  ScratchDirectory directory_;
  OpenedDirectory dataDirectory_{directory_.path()};
  FileSystem& fileSystem_;
  PinnedClock clock_;
  std::unique_ptr<CapturedConsole> console_;
  Settings settings_;
  std::unique_ptr<StandingsTable> table_;
};

}  // namespace kvscorer::testing
