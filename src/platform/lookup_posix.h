// Finding a file from an opened directory, one part of its path at a time (POSIX).
//
// Each part on the way is opened with O_PATH | O_NOFOLLOW from the descriptor of the directory
// before it, and what it is comes from fstat() of that very descriptor; a symbolic link is read
// with readlinkat() on that descriptor too, and followed only where the link rule allows it
// (trust/link_rule.h). "." and ".." are opened at once from the directory before them. The last
// part is opened with the flags of its use, and that descriptor is the one that the caller
// checks and then uses. Nothing is looked up twice by name, so no link or directory that
// another user swaps or moves between two steps can redirect the lookup.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/file_error.h"
#include "trust/file_system_kind.h"

namespace kvscorer {

// A descriptor that closes itself.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      descriptor_ = other.release();
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }
  int release() {
    int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }
  void reset();

 private:
  int descriptor_ = -1;
};

// What the last part of a lookup is opened for.
enum class Use : unsigned char {
  kRead,       // a file to read (O_RDONLY | O_NONBLOCK); missing is a failure
  kDirectory,  // a directory to read, lock, sync and list (O_RDONLY | O_DIRECTORY)
  kTarget,     // a file to replace: opened for reading where it can be, else O_PATH for its
               // status; missing is no failure, the directory and the name are held
  kPlace,      // where it stands, and what it is, and no more (O_PATH); missing is no
               // failure, as for kTarget
  kWay,        // within a lookup: a directory on the way, where a link's text leads (O_PATH)
};

// Where a lookup ended.
struct Found {
  Descriptor directory;     // O_PATH: the directory that holds the last part
  std::string name;         // the last part's name there
  Descriptor file;          // the last part, opened for its use; invalid where it does not exist
  struct stat status = {};  // of `file`
  bool readable = false;    // `file` may be read (not only an O_PATH for its status)
  // The path as it was found, with the text of every link followed in place of the link, and
  // the directory part of it; both as messages show them. Where no link was followed, the
  // path as given.
  std::string path;
  std::string directoryPath;
  bool followedLink = false;
  // The owners met on the way (Directory::way): each directory that a part of the path or
  // of a link's text opened, and each link followed; the last part's own where it is a
  // directory.
  std::vector<long> way;
};

// Finds `path` from the directory `start` (a descriptor, or AT_FDCWD), shown as `startShown`
// ("" for the current directory), following the links that `links` allows, for the acting
// user `actingUser` (kThisProcess: the process's effective user); a link at the last part is
// followed too, and the last part is opened for `use`. `shown` is the whole path as messages
// show it where no link is followed. Where the lookup fails on the way, found->directoryPath
// is the directory in which the last part was to be found.
FileError lookUp(int start, const std::string& startShown, const std::string& path,
                 const std::string& shown, LinkRule links, Use use, Found* found,
                 long actingUser = kThisProcess);

// What kind the file system of `descriptor` is: FUSE and SMB report owners as they like.
FileSystemKind fileSystemKindOf(int descriptor);

// For tests only: called after each part of a lookup has been opened and its facts taken,
// with that part's path as messages show it, so that a test can move a directory at exactly
// that moment. Empty outside tests.
void setLookupStepHook(std::function<void(const std::string& part)> hook);

// For tests only: called once makeDirectory has made a directory, before anything uses it,
// with its path as messages show it, so that a test can swap what stands there at exactly
// that moment. Empty outside tests.
void setDirectoryMadeHook(std::function<void(const std::string& path)> hook);
// Calls that hook, where one is set.
void directoryMade(const std::string& path);

}  // namespace kvscorer
