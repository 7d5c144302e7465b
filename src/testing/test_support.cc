/*
 * Gives tests scratch files, child processes and a file system that fails on request, so that the
 * scorer can run inside the test process or as a program of its own and its output be read back as
 * strings. TestRun joins a scratch directory, a pinned clock, a console and a file system for runs
 * in the test process. FaultyFileSystem stands between such a run and the real file system: it
 * counts and logs calls, fails those that a rule picks, and remembers the name behind each open
 * handle for the later calls on it. The program runners send output to log files under the
 * temporary directory, read them back and delete them.
 */
#include "testing/test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/file_path.h"
#include "run/configuration.h"
#include "run/scoring_run.h"
#include "text/cp437.h"

namespace kvscorer::testing {
namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  // The process id keeps test processes that run side by side apart, and the serial keeps the
  // objects of one process apart: process 4711 gets kvscorer-test-4711-0, then
  // kvscorer-test-4711-1.
  static std::atomic<int> serial{0};
  path_ = fs::temp_directory_path() /
          ("kvscorer-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  // Process ids are used again, so a killed process may have left a directory of this very name;
  // it goes first, and the test starts with an empty one.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Tests take write permission away; give it back so that everything can be removed.
  // A link is left alone: giving permission to it would give it to what it points to, which
  // may be /dev/zero.
  for (auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (entry.is_symlink(ignored)) continue;
    // The iterator enters a directory only when it steps on, so a directory that a test closed is
    // opened here before its entries are listed.
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  // The iterator yields what is below path_ but not path_ itself, which needs its own call:
  // entries cannot be deleted from a directory without write permission.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string readFile(const fs::path& path) {
  // A FIFO would hold the test in open() for ever, and a device would never end.
  std::error_code error;
  // A missing path passes this check, fails to open below and gives "", the same as an empty file.
  // A test that must tell the two apart has to ask for existence itself.
  if (fs::exists(path, error) && !fs::is_regular_file(path, error)) return "(not a regular file)";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The directory must exist already. The stream is flushed and closed on return, so a read or a
// child process started afterwards sees the bytes.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Expects `to` to exist and `from` to hold regular files only: the listing does not descend, and
// readFile() gives a placeholder text for other entries. A file of the same name in `to` is
// overwritten.
void copyFiles(const fs::path& from, const fs::path& to) {
  // The bytes only: a FAT file system refuses the permissions that a file copy would set.
  for (auto& entry : fs::directory_iterator(from)) {
    writeFile(to / entry.path().filename(), readFile(entry.path()));
  }
}

std::vector<std::string> fileNames(const fs::path& directory) {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
  // A directory is listed in no defined order; sorted names can be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string dosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Translates "\n" and the characters U+2500 to U+253F, whose UTF-8 form is E2 94 and a third byte
// from 80 to BF. Other bytes pass unchanged, so bytes of code page 437 can be given directly. The
// input must have bare "\n": an existing "\r\n" would come out as "\r\r\n".
std::string dosText(const std::string& utf8) {
  std::string text;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    unsigned char c = static_cast<unsigned char>(utf8[at]);
    if (c == '\n') {
      text += "\r\n";
    } else if (c == 0xE2 && at + 2 < utf8.size() &&
               static_cast<unsigned char>(utf8[at + 1]) == 0x94) {
      // The third byte alone tells the character: U+2502 is E2 94 82, so 82 hex is looked up.
      char box = cp437BoxDrawing(static_cast<unsigned char>(utf8[at + 2]));
      if (box == 0) ADD_FAILURE() << "no such box-drawing character in code page 437";
      text += box;
      // Two bytes here and one by the loop's own step pass over the three bytes of the character.
      at += 2;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

fs::path testdata(const std::string& relative) {
  const char* tested = std::getenv("KVSCORER_SOURCE_DIR");
  // An empty variable counts as unset. The quoted name above is the environment's; the bare name
  // here is the value built into the program.
  return fs::path(tested != nullptr && *tested != '\0' ? tested : KVSCORER_SOURCE_DIR) / relative;
}

std::string systemLine(int rank, const std::string& name) {
  char line[128];
  // The name is filled or cut to exactly 28 bytes, so the figure after it keeps its column. A rank
  // above 999 widens the field of three and moves the rest to the right.
  std::snprintf(line, sizeof line, "(%3d) %-28.28s      412", rank, name.c_str());
  return line;
}

std::string playerLine(int rank, const std::string& name, const std::string& bbsName) {
  char line[128];
  // The columns, counted from 0: "(%3d) " takes 0 to 5, the name 6 to 33, a blank 34, the figure
  // 35 to 49, a blank 50, and the BBS name starts at 51. The buffer holds 127 characters and the
  // final null, so a BBS name is cut after 76 bytes.
  std::snprintf(line, sizeof line, "(%3d) %-28.28s %15s %s", rank, name.c_str(), "31,007",
                bbsName.c_str());
  return line;
}

std::string gameBulletin(const std::vector<std::string>& rankingLines) {
  std::vector<std::string> lines = {"", "          Top Systems of the League", "",
                                    " Rank  Name                          Figure", " ----  ----"};
  lines.insert(lines.end(), rankingLines.begin(), rankingLines.end());
  lines.push_back("");
  lines.push_back(" Written by the game after each day of play.");
  return dosLines(lines);
}

std::string describe(FileCall call, int nth) {
  // Indexed by the value of FileCall, so the order must be that of the enumeration.
  static const char* const kNames[] = {"open for reading",
                                       "read",
                                       "create",
                                       "write",
                                       "sync",
                                       "close",
                                       "rename",
                                       "remove",
                                       "copy",
                                       "keep attributes",
                                       "list directory",
                                       "age of a file",
                                       "sync of a directory",
                                       "rewrite in place"};
  // Stops the build when a kind is added without its name. It compares the counts only; two names
  // in the wrong order would pass.
  static_assert(std::size(kNames) == static_cast<std::size_t>(FileCall::kCount));
  return "failing call " + std::to_string(nth) + " of the kind " + kNames[static_cast<int>(call)];
}

// Counts the call before it looks at the rules, so calls() includes the failed ones. The first
// matching rule decides. Callers read error_ straight after a true result, since the next failure
// overwrites it.
bool FaultyFileSystem::fails(FileCall call, const std::string& path) {
  int count = ++counts_[static_cast<int>(call)];
  for (const Rule& rule : rules_) {
    // With failAt 2, calls 1 and 3 pass and call 2 fails; with andLater as well, call 1 passes and
    // calls 2, 3 and later fail.
    if (rule.call != call || count < rule.failAt || (count > rule.failAt && !rule.andLater)) {
      continue;
    }
    // Keeps the path of the first failure when several calls fail. A failed read gives no path, so
    // it leaves the place free for a later failure that has one.
    if (failedPath_.empty()) failedPath_ = path;
    error_ = rule.error;
    return true;
  }
  return false;
}

FileError FaultyFileSystem::open(const Directory& directory, const std::string& name, int* handle,
                                 FileFacts* facts) {
  *handle = -1;
  if (fails(FileCall::kOpenForReading, shownPath(directory, name))) {
    return FileError::system(error_);
  }
  FileError error = real_.open(directory, name, handle, facts);
  // Lets read() credit its bytes to a name, as it is given nothing but the handle.
  if (!error.failed()) reading_[*handle] = name;
  return error;
}
FileError FaultyFileSystem::read(int handle, char* buffer, std::size_t size, std::size_t* count) {
  *count = 0;
  if (fails(FileCall::kRead, "")) return FileError::system(error_);
  FileError error = real_.read(handle, buffer, size, count);
  // The count was set to 0 above, so a failing read that leaves it alone adds nothing.
  bytesRead_ += *count;
  // Handles that did not come from open() count in the total only. Bytes are summed by name:
  // opening a file twice adds up, and files of one name in two directories share a sum.
  if (auto input = reading_.find(handle); input != reading_.end()) {
    bytesReadOf_[input->second] += *count;
  }
  return error;
}
FileError FaultyFileSystem::createTemporary(const ReplacementTarget& target,
                                            const std::string& name, int* handle) {
  *handle = -1;
  const std::string path = target.directoryPath + "/" + name;
  if (fails(FileCall::kCreate, path)) return FileError::system(error_);
  FileError error = real_.createTemporary(target, name, handle);
  // The path stays on record until closeTemporary(), so that a failing write, sync, attribute call
  // or close can report it.
  if (!error.failed()) written_[*handle] = path;
  return error;
}
FileError FaultyFileSystem::write(int handle, const char* data, std::size_t size) {
  return fails(FileCall::kWrite, written_[handle]) ? FileError::system(error_)
                                                   : real_.write(handle, data, size);
}
FileError FaultyFileSystem::sync(int handle) {
  // Logged before the outcome is known, so a sync that fails is in the events too.
  events_.push_back("sync " +
                    (copies_.count(handle) != 0 ? copies_[handle] : nameOf(written_[handle])));
  // A copy of a previous file is neither counted nor failed here: a rule for the second sync means
  // the second sync of newly written files, however many copies are synced in between.
  if (copies_.count(handle) != 0) return real_.sync(handle);
  return fails(FileCall::kSync, written_[handle]) ? FileError::system(error_) : real_.sync(handle);
}
FileError FaultyFileSystem::close(int handle) {
  // The system gives a closed handle's number to a later file, whose reads would otherwise be
  // credited to this name.
  reading_.erase(handle);
  return real_.close(handle);
}
FileError FaultyFileSystem::closeTemporary(int handle) {
  // A copy leaves its map here and is closed without being counted, so only files under way from
  // createTemporary() count as closes.
  if (copies_.erase(handle) != 0) return real_.closeTemporary(handle);
  auto written = written_.find(handle);
  if (written == written_.end()) return real_.closeTemporary(handle);
  // Taken out before the erase, which ends the life of the string in the map.
  std::string path = written->second;
  written_.erase(written);
  // A failing close still releases the handle, as close(2) does.
  FileError error = real_.closeTemporary(handle);
  return fails(FileCall::kClose, path) ? FileError::system(error_) : error;
}
bool FaultyFileSystem::attributeFails(const std::string& what, int handle,
                                      const std::string& detail) {
  const bool copy = copies_.count(handle) != 0;
  const std::string name = copy ? copies_[handle] : nameOf(written_[handle]);
  events_.push_back(what + " " + name + (detail.empty() ? "" : " " + detail));
  // The test for a copy comes first, so an attribute call on a copy is logged but never reaches
  // the count. The owner, the access control list, the mode and extended attributes share one
  // count: after setOwner(), setMode() is call 2.
  return !copy && fails(FileCall::kKeepAttributes, written_[handle]);
}
FileError FaultyFileSystem::setOwner(int handle, long owner, long group) {
  return attributeFails("owner", handle, std::to_string(owner) + ":" + std::to_string(group))
             ? FileError::system(error_)
             : real_.setOwner(handle, owner, group);
}
FileError FaultyFileSystem::setAccessControl(int handle, const std::string& list) {
  return attributeFails("acl", handle, "") ? FileError::system(error_)
                                           : real_.setAccessControl(handle, list);
}
FileError FaultyFileSystem::removeAccessControl(int handle) {
  return attributeFails("remove-acl", handle, "") ? FileError::system(error_)
                                                  : real_.removeAccessControl(handle);
}
FileError FaultyFileSystem::setMode(int handle, unsigned mode) {
  char octal[8];
  // Four octal digits with leading zeros, so mode 0640 (416 in decimal) is logged as "0640".
  std::snprintf(octal, sizeof octal, "%04o", mode);
  return attributeFails("mode", handle, octal) ? FileError::system(error_)
                                               : real_.setMode(handle, mode);
}
FileError FaultyFileSystem::setExtendedAttribute(int handle, const std::string& name,
                                                 const std::string& value) {
  // The log gets the attribute's name only, not its value.
  return attributeFails("xattr", handle, name) ? FileError::system(error_)
                                               : real_.setExtendedAttribute(handle, name, value);
}
FileError FaultyFileSystem::rename(const ReplacementTarget& target, const std::string& from,
                                   const std::string& to) {
  events_.push_back("rename " + from + " " + to);
  // Runs after the event is logged and before the rule is asked, so a test can change the
  // directory at the last moment before a rename, and is called even for a rename that then fails.
  if (beforeRename_) beforeRename_(target, from, to);
  return fails(FileCall::kRename, target.directoryPath + "/" + to) ? FileError::system(error_)
                                                                   : real_.rename(target, from, to);
}
FileError FaultyFileSystem::renameNew(const ReplacementTarget& target, const std::string& from,
                                      const std::string& to) {
  events_.push_back("rename-new " + from + " " + to);
  // Shares its count with rename(): after one rename(), this is call 2 of the kind. The hook of
  // beforeRename() is not called here.
  return fails(FileCall::kRename, target.directoryPath + "/" + to)
             ? FileError::system(error_)
             : real_.renameNew(target, from, to);
}
FileError FaultyFileSystem::makeDirectory(const Directory& directory, const std::string& name) {
  const std::string path = shownPath(directory, name);
  events_.push_back("mkdir " + path);
  // Counted with the creation of temporary files, so a directory made first takes number 1 and the
  // temporary file after it number 2.
  return fails(FileCall::kCreate, path) ? FileError::system(error_)
                                        : real_.makeDirectory(directory, name);
}
FileError FaultyFileSystem::remove(const ReplacementTarget& target, const std::string& name) {
  return fails(FileCall::kRemove, target.directoryPath + "/" + name) ? FileError::system(error_)
                                                                     : real_.remove(target, name);
}
FileError FaultyFileSystem::copyTarget(const ReplacementTarget& target, const std::string& name,
                                       int* handle, KeptAttributes* kept) {
  *handle = -1;
  if (fails(FileCall::kCopy, target.path)) return FileError::system(error_);
  FileError error = real_.copyTarget(target, name, handle, kept);
  // A call may succeed and leave the handle at -1; there is then no copy to remember.
  if (!error.failed() && *handle >= 0) copies_[*handle] = name;
  return error;
}
FileError FaultyFileSystem::rewrite(const ReplacementTarget& target,
                                    const std::vector<std::string_view>& pieces) {
  events_.push_back("rewrite " + target.name);
  return fails(FileCall::kRewrite, target.path) ? FileError::system(error_)
                                                : real_.rewrite(target, pieces);
}
FileError FaultyFileSystem::syncDirectory(const ReplacementTarget& target) {
  events_.push_back("sync-dir " + target.directoryPath);
  return fails(FileCall::kSyncDirectory, target.directoryPath) ? FileError::system(error_)
                                                               : real_.syncDirectory(target);
}
FileError FaultyFileSystem::lock(const ReplacementTarget& target, LockWait& wait, int* handle) {
  // Locking has no kind of its own, so no rule can fail it. The event comes before the wait and
  // stands in the log even if the lock is not obtained.
  events_.push_back("lock");
  return real_.lock(target, wait, handle);
}
void FaultyFileSystem::unlock(int handle) {
  // A negative handle stands for no lock, so the log shows an unlock only where there is a handle
  // to give back.
  if (handle >= 0) events_.push_back("unlock");
  real_.unlock(handle);
}
FileError FaultyFileSystem::list(const ReplacementTarget& target, std::vector<std::string>* names) {
  // Cleared before the rule is asked, so a failed listing leaves no names from an earlier call.
  names->clear();
  return fails(FileCall::kListDirectory, target.directoryPath) ? FileError::system(error_)
                                                               : real_.list(target, names);
}
FileError FaultyFileSystem::secondsSinceModified(const ReplacementTarget& target,
                                                 const std::string& name, long* seconds) {
  return fails(FileCall::kSecondsSinceModified, target.directoryPath + "/" + name)
             ? FileError::system(error_)
             : real_.secondsSinceModified(target, name, seconds);
}
void FaultyFileSystem::holdInterruptions() {
  events_.push_back("hold");
  real_.holdInterruptions();
}
void FaultyFileSystem::releaseInterruptions() {
  events_.push_back("release");
  real_.releaseInterruptions();
}

std::string scorerBinary() {
  const char* tested = std::getenv("KVSCORER_TESTED_BINARY");
  return tested != nullptr && *tested != '\0' ? tested : KVSCORER_BINARY;
}

namespace {

// A copy of the tested program in a directory of its own under the system's temporary
// directory, both open to every user to run, for as long as the test process lives.
class CopyForEveryUser {
 public:
  CopyForEveryUser()
      : directory_(fs::temp_directory_path() / ("kvscorer-program-" + std::to_string(::getpid()))),
        program_(directory_ / "kvscorer") {
    // Removes what a killed process of the same id may have left, since copy_file() refuses to
    // replace an existing program.
    fs::remove_all(directory_);
    fs::create_directory(directory_);
    constexpr fs::perms kEveryUserRuns = fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec;
    // Set explicitly, because a strict umask such as 077 would otherwise keep the new directory
    // closed to other users.
    fs::permissions(directory_, kEveryUserRuns);
    fs::copy_file(scorerBinary(), program_);
    fs::permissions(program_, kEveryUserRuns);
  }
  // A child process that ends through exit() leaves the copy to the test process.
  ~CopyForEveryUser() {
    std::error_code ignored;
    // A forked child inherits this object with owner_ still naming its parent, so the comparison
    // fails in the child and the copy stays for the test process.
    if (::getpid() == owner_) fs::remove_all(directory_, ignored);
  }
  CopyForEveryUser(const CopyForEveryUser&) = delete;
  CopyForEveryUser& operator=(const CopyForEveryUser&) = delete;

  std::string program() const { return program_.string(); }

 private:
  pid_t owner_ = ::getpid();
  fs::path directory_;
  fs::path program_;
};

}  // namespace

std::string scorerBinaryForEveryUser() {
  // Made at the first call and kept, so the choice of scorerBinary() is fixed then; a later change
  // of KVSCORER_TESTED_BINARY does not reach this copy.
  static const CopyForEveryUser copy;
  return copy.program();
}

ProgramRun runProgram(const fs::path& directory, const std::string& prefix,
                      const std::vector<std::string>& arguments) {
  static std::atomic<int> serial{0};
  const fs::path logs = fs::temp_directory_path() / ("kvscorer-run-" + std::to_string(::getpid()) +
                                                     "-" + std::to_string(serial++));
  // Puts a word in single quotes for the shell. A quote inside closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  auto quoted = [](const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
  };
  // The words of a prefix may make another user run the program, who may not reach the build
  // tree (a checkout in a home directory of mode 0700).
  const std::string program = prefix.empty() ? scorerBinary() : scorerBinaryForEveryUser();
  // The prefix goes in unquoted, so that it can hold several words or a command of its own.
  // Directory, program and arguments are quoted and reach the program as they are.
  std::string command = "cd " + quoted(directory.string()) + " && " + prefix +
                        " timeout -s KILL 60 " + quoted(program);
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " > " + quoted(logs.string() + ".out") + " 2> " + quoted(logs.string() + ".err");
  int status = std::system(command.c_str());
  // The shell itself reports a program killed by a signal as 128 and its number; the second branch
  // does the same where the shell was ended by one. SIGKILL is 9, so a run past its time gives 137
  // either way.
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                 readFile(logs.string() + ".out"), readFile(logs.string() + ".err")};
  fs::remove(logs.string() + ".out");
  fs::remove(logs.string() + ".err");
  return run;
}

CountedRun runProgramCountingReads(const fs::path& directory,
                                   const std::vector<std::string>& prefix,
                                   const std::vector<std::string>& arguments) {
  static std::atomic<int> serial{0};
  const std::string logs =
      (fs::temp_directory_path() /
       ("kvscorer-counted-" + std::to_string(::getpid()) + "-" + std::to_string(serial++)))
          .string();
  std::vector<std::string> words = prefix;
  // The prefix must replace itself with the program and not start it as a child, since the bytes
  // are counted for this one process id.
  words.push_back(scorerBinary());
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These point into the strings of `words`, which must not change from here until the child has
  // called execvp(); the null pointer ends the list.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    int out = ::open((logs + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open((logs + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A child that cannot set up its output or directory ends with 127, the status a shell gives
    // for a command it cannot find.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(directory.c_str()) != 0) {
      ::_exit(127);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  // The process is waited for but left a zombie until its count of bytes is read. A run that
  // has not ended after 120 seconds is killed.
  siginfo_t ended{};
  // 12000 waits of 10 milliseconds make the 120 seconds.
  for (int waited = 0; waited < 12000; ++waited) {
    // With WNOHANG, waitid() also returns 0 while the child still runs; the process id, set to 0
    // before each call, tells that case from an ended child.
    ended.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid == child) {
      break;
    }
    ::usleep(10000);
  }
  if (ended.si_pid != child) {
    ::kill(child, SIGKILL);
    ::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT);
  }
  std::uint64_t bytesRead = 0;
  std::istringstream io(readFile("/proc/" + std::to_string(child) + "/io"));
  // The kernel writes pairs such as "rchar: 5120", so the number is the word after the field's
  // name. The result stays 0 if the file cannot be read.
  for (std::string field; io >> field;) {
    if (field == "rchar:") io >> bytesRead;
  }
  // Only this wait removes the zombie, and with it the /proc entry read above, so it has to come
  // after the count.
  int status = 0;
  ::waitpid(child, &status, 0);
  CountedRun counted{{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                      readFile(logs + ".out"), readFile(logs + ".err")},
                     bytesRead};
  fs::remove(logs + ".out");
  fs::remove(logs + ".err");
  return counted;
}

int startAs(unsigned user, unsigned group, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    const gid_t groups[] = {group};
    // Groups come before the user: once the superuser's id is given up, the process may no longer
    // change its groups. The number `user` also serves as the primary group.
    if (::setgroups(1, groups) != 0 || ::setresgid(user, user, user) != 0 ||
        ::setresuid(user, user, user) != 0) {
      ::_exit(127);
    }
    // Works on the child's own copy of memory, so changes to variables do not reach the test;
    // files and other shared objects do. _exit() afterwards skips the destructors and exit
    // handlers inherited from the test process.
    work();
    ::_exit(0);
  }
  return child;
}

void stop(int child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

FatFileSystem::FatFileSystem(const fs::path& mount) : mount_(mount) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    // mounted_ stays false, so the destructor has nothing to unmount.
    whyNot_ = "/dev/fuse is missing or closed to this user: no FAT file system to mount";
    return;
  }
  EXPECT_EQ(std::system("command -v fusefat mkfs.vfat fusermount > /dev/null"), 0)
      << "fusefat, mkfs.vfat or fusermount is missing: scripts/install-dependencies installs them";
  const fs::path image = mount.string() + ".img";
  fs::create_directories(mount);
  // FUSE normally lets only the superuser open a mount to other users, so the option is left out
  // for anyone else.
  const std::string options = ::geteuid() == 0 ? "rw+,allow_other" : "rw+";
  // The image is made first, and mounted only if that succeeded. mkfs.vfat counts in blocks of
  // 1024 bytes, so 4096 blocks are 4 MB.
  mounted_ = std::system(("mkfs.vfat -C '" + image.string() + "' 4096 > /dev/null").c_str()) == 0 &&
             std::system(("fusefat -o " + options + " '" + image.string() + "' '" + mount.string() +
                          "' > /dev/null")
                             .c_str()) == 0;
  if (!mounted_) whyNot_ = "fusefat could not mount " + image.string();
  EXPECT_TRUE(mounted_) << whyNot_;
}

FatFileSystem::~FatFileSystem() {
  // The object must end before a scratch directory that holds the mount point does, as a mounted
  // directory cannot be removed.
  if (mounted_) {
    EXPECT_EQ(std::system(("fusermount -u '" + mount_.string() + "'").c_str()), 0);
  }
}

FileSystem& hostFileSystem() {
  // One object for the whole test process: its counts and events run on from test to test, so a
  // test that checks them needs a FaultyFileSystem of its own.
  static FaultyFileSystem host;
  return host;
}

OpenedDirectory::OpenedDirectory(const fs::path& path)
    : directory_(realFileSystem().openDirectory(currentDirectory(LinkRule::kAny), path.string(),
                                                LinkRule::kDataDirectory)) {}

OpenedDirectory::~OpenedDirectory() {
  realFileSystem().closeDirectory(directory_);
}

void expectGolden(const std::string& actual, const std::string& relative) {
  const fs::path golden = testdata(relative);
  const char* update = std::getenv("KVSCORER_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    writeFile(golden, actual);
    // Nothing is compared after an update, so the test passes with whatever was written.
    return;
  }
  // Without this check a missing fixture would read as "" and match an empty result. The assertion
  // leaves this function only; the calling test goes on.
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing";
  EXPECT_EQ(actual, readFile(golden)) << "differs from " << golden;
}

CapturedConsole::CapturedConsole(bool terminal)
    : out_(std::tmpfile()), err_(std::tmpfile()), console_(out_, err_, terminal) {}

CapturedConsole::~CapturedConsole() {
  std::fclose(out_);
  std::fclose(err_);
}

namespace {
std::string contents(std::FILE* file) {
  // The same stream is written and read, and C requires a flush or a new position between the two.
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char chunk[4096];
  std::size_t count;
  while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, count);
  // Goes back to the end, so that later output is appended and the transcript can be read again,
  // from its start, at any time.
  std::fseek(file, 0, SEEK_END);
  return text;
}
}  // namespace

std::string CapturedConsole::out() {
  return contents(out_);
}
std::string CapturedConsole::err() {
  return contents(err_);
}

TestRun::TestRun(FileSystem& fileSystem, DateTime time)
    : fileSystem_(fileSystem),
      clock_(time),
      console_(std::make_unique<CapturedConsole>()),
      table_(std::make_unique<StandingsTable>()) {
  settings_.dataDirectory = directory_.path().string();
  settings_.gameKind = "BBOO";
  // Comes after the game kind is set, from which the game and the passes are worked out.
  resolveGameAndPasses(settings_);
}

void TestRun::write(const std::string& name, const std::string& bytes) const {
  writeFile(directory_.path() / name, bytes);
}

void TestRun::configure(const std::string& leagueId, const std::string& gameKind, int first,
                        int score, int networth) const {
  write("KVSCORER.CFG",
        dosLines({directory_.path().string(), leagueId, gameKind, std::to_string(first),
                  std::to_string(score), std::to_string(networth)}));
}

int TestRun::run() {
  // Needs the file that configure() writes, so that call comes first.
  return run({file("KVSCORER.CFG")});
}

int TestRun::run(const std::vector<std::string>& arguments) {
  // A new console for each run, so out() and err() show the last run only. The file system and its
  // counts carry on: a rule for call 5 may be met in the second run.
  console_ = std::make_unique<CapturedConsole>();
  // The run takes its settings from the arguments; settings_ and table_ play no part in it.
  return scoringRun(arguments, console_->console(), fileSystem_, clock_);
}

std::string TestRun::shown(std::string text) const {
  const std::string directory = directory_.path().string();
  // Each replacement makes the text shorter, so the search from the start comes to an end. With
  // the process id and serial gone, "/tmp/kvscorer-test-4711-0/KVSCORER.CFG" reads
  // "DATA/KVSCORER.CFG" in every run and can be compared with a fixed text.
  for (std::size_t at; (at = text.find(directory)) != std::string::npos;) {
    text.replace(at, directory.size(), "DATA");
  }
  return text;
}

std::string TestRun::out() {
  return shown(console_->out());
}
std::string TestRun::err() {
  return shown(console_->err());
}

}  // namespace kvscorer::testing
