// Which state file of a pass a run reads (common/pass_state.h). A state file is trusted less
// than the plain form beside it: its digests guard against accidents, not forgery, since
// anyone who may read the game's bulletins can compute them. So it is read only where no one
// but the user that the run acts as could have written it, and only where it is no larger
// than a state file can be; all of it decided before any byte of it is read. (A link in its
// place, or anything but a regular file, is never opened to be read: LinkRule::kNone.)
#pragma once

#include <cstdint>

namespace kvscorer {

struct StateFileFacts {
  long owner;             // -1 on a platform that keeps no owners
  long actingUser;        // -1 likewise
  bool writableByOthers;  // a write bit of its group or of other users, which an access
                          // control list's entries with write set too (as its mask)
  std::uint64_t size;
  std::uint64_t mostSize;  // the largest plain form of the pass's layout, and the lines
};

bool stateFileMayBeRead(const StateFileFacts& facts);

// Whether a pass may write its state file again over the one that stands, in place, rather
// than by a temporary file and a rename. Replacing it frees the old file's blocks and makes
// the file system write the new one out at the rename, which on a disk mounted with `discard`
// made a full-scale rerun 1.42 times the floor's time, against 1.25 in place. In place, a
// reader may meet a torn state file, which it ignores (its trailing digest), as it ignores one
// torn by a crash. So it is written in place only where that grants no one anything that the
// replacement would not give: a regular file of the acting user's with no other name, no
// access control list and no attributes of its user, and just the group and permission bits
// that the replacement would give it. Anywhere else, and on a platform that keeps no owners,
// it is replaced.
struct StandingStateFile {
  bool exists;
  long owner;  // -1 on a platform that keeps no owners
  long actingUser;
  unsigned long names;  // hard links
  bool accessControl;   // it has an access control list
  bool extended;        // it has extended attributes of its user
  long group;
  unsigned mode;  // its permission bits
};
// What the replacement would give the new state file: the group (-1: the one that it is made
// with, which is not known here) and the permission bits, or an access control list.
struct StateFileRights {
  long group;
  unsigned mode;
  bool accessControl;
};
bool stateFileMayBeRewritten(const StandingStateFile& standing, const StateFileRights& rights);

}  // namespace kvscorer
