// A directory that a run opened once, and through which it reaches every file in it.
//
// The data directory is opened once, when the run starts; every bulletin and every input of
// the league is then found from that opened directory, one part of its name at a time, so
// that nothing that another user swaps in along a path can redirect what the run reads or
// replaces. A directory that could not be opened carries why, and every file in it then fails
// to open with that reason. Which links its lookups follow is the rule of trust/link_rule.h.
#pragma once

#include <string>
#include <vector>

#include "platform/file_error.h"
#include "trust/file_system_kind.h"
#include "trust/link_rule.h"

namespace kvscorer {

// The handle of the current directory, the start of relative paths.
inline constexpr int kCurrentDirectory = -100;
inline constexpr int kNoDirectory = -1;
// The user that the process runs as.
inline constexpr long kThisProcess = -1;

struct Directory {
  int handle = kNoDirectory;  // a handle of the seam, or kCurrentDirectory
  // As messages show it: the configuration's line 1 for the data directory, "" for the
  // current directory (whose files are shown as given).
  std::string path;
  FileError error;                         // why it could not be opened
  LinkRule links = LinkRule::kActingUser;  // the links that lookups of its files follow
  // The user that the run acts as, whose links LinkRule::kActingUser follows beside the
  // superuser's: kThisProcess for the process's own, or, in a run of the superuser before
  // its switch, the user that it will act as.
  long actingUser = kThisProcess;
  long owner = -1;  // its owner, where the platform keeps owners
  FileSystemKind fileSystem = FileSystemKind::kLocal;
  // The owners of the directories on the way to it, in the order met, its own last: every
  // part of its path, ".." included, every part of the text of each link followed, and each
  // such link's own owner (trust/acting_user.h). Empty where the platform keeps no owners.
  std::vector<long> way;
  // Its files may only be found on a way of the superuser's own directories (a run of the
  // superuser that stays so); a lookup that passes another user's fails with foreignWay().
  bool superusersWayOnly = false;
  // Its files are those of the user that the run acts as alone, though others may write the
  // directory that holds it (a night of the archive, opened by openSubdirectory): a file in it
  // is read only where that user owns it and no group or other user may write it
  // (trust/archive_trust.h), and is replaced with no write right for them, never through a
  // link, nor keeping anything of a file that is not that user's. Its lookups follow no link
  // (LinkRule::kNone).
  bool ownFilesOnly = false;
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
