#include "trust/state_file_trust.h"

namespace kvscorer {

bool stateFileMayBeRead(const StateFileFacts& facts) {
  return facts.owner == facts.actingUser && !facts.writableByOthers && facts.size <= facts.mostSize;
}

bool stateFileMayBeRewritten(const StandingStateFile& standing, const StateFileRights& rights) {
  return standing.exists && standing.owner >= 0 && standing.owner == standing.actingUser &&
         standing.names == 1 && !standing.accessControl && !standing.extended &&
         !rights.accessControl && standing.mode == rights.mode &&
         // A group left as the new file would be made is one that may read it only where the
         // bits give no group any read right.
         (rights.group >= 0 ? standing.group == rights.group : (rights.mode & 0040u) == 0);
}

}  // namespace kvscorer
