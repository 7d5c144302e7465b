// A directory that a run opened once, and through which it reaches every file in it.
//
// The data directory is opened once, when the run starts; every bulletin and every input of
// the league is then found from that opened directory, one part of its name at a time, so
// that nothing that another user swaps in along a path can redirect what the run reads or
// replaces. A directory that could not be opened carries why, and every file in it then fails
// to open with that reason.
#pragma once

#include <string>

#include "platform/file_error.h"

namespace kvscorer {

// Which symbolic links a lookup follows. A link that the rule refuses fails the lookup with
// "Permission denied". No lookup follows a link on a file system that cannot vouch for the
// owners it reports (FUSE, SMB), and a chain stops after 8 links, except under kAny.
enum class LinkRule : unsigned char {
  kAny,            // every link, as the system's own open follows them
  kSuperuser,      // links that the superuser owns
  kDataDirectory,  // links of the superuser, of the user running the scorer, or of the owner
                   // of the directory that the link leads to
  kActingUser,     // links of the superuser or of the user that the run acts as
};

// The handle of the current directory, the start of relative paths.
inline constexpr int kCurrentDirectory = -100;
inline constexpr int kNoDirectory = -1;

struct Directory {
  int handle = kNoDirectory;  // a handle of the seam, or kCurrentDirectory
  // As messages show it: the configuration's line 1 for the data directory, "" for the
  // current directory (whose files are shown as given).
  std::string path;
  FileError error;                         // why it could not be opened
  LinkRule links = LinkRule::kActingUser;  // the links that lookups of its files follow
  long owner = -1;                         // its owner, where the platform keeps owners
  bool ownersVouched = true;               // false on FUSE and SMB: owners are the server's say
};

// The current directory, whose files are looked up by `links`.
inline Directory currentDirectory(LinkRule links) {
  Directory directory;
  directory.handle = kCurrentDirectory;
  directory.links = links;
  return directory;
}

// A file of `directory` as messages show it.
std::string shownPath(const Directory& directory, const std::string& name);

}  // namespace kvscorer
