// Finding a file from an opened directory, one part of its path at a time (POSIX).
//
// Each part is opened with O_PATH | O_NOFOLLOW from the descriptor of the directory before
// it, and what it is comes from fstat() of that very descriptor; a symbolic link is read with
// readlinkat() on that descriptor too. Nothing is looked up twice by name, so no link that
// another user swaps in between two steps can redirect the lookup.
#pragma once

#include <string>

#include "platform/directory.h"
#include "platform/file_error.h"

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

// Where a lookup ended: the directory that holds the last part, and its name there, which
// need not exist.
struct Found {
  Descriptor directory;  // O_PATH
  std::string name;      // "." where the path names a directory itself
  // The path as it was found, with the text of every link followed in place of the link, and
  // the directory part of it; both as messages show them. Where no link was followed, the
  // path as given.
  std::string path;
  std::string directoryPath;
  bool followedLink = false;
};

// Finds `path` from the directory `start` (a descriptor, or AT_FDCWD), shown as `startShown`
// ("" for the current directory), following the links that `links` allows; a link at the
// last part is followed too. `shown` is the whole path as messages show it where no link is
// followed. Where the lookup fails on the way, found->directoryPath is the directory in which
// the last part was to be found.
FileError lookUp(int start, const std::string& startShown, const std::string& path,
                 const std::string& shown, LinkRule links, Found* found);

// Whether the file system of `descriptor` vouches for the owners that it reports: false for
// FUSE and SMB, whose servers say what they like.
bool ownersVouched(int descriptor);

}  // namespace kvscorer
