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

}  // namespace kvscorer
