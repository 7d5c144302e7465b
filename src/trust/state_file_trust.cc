#include "trust/state_file_trust.h"

namespace kvscorer {

bool stateFileMayBeRead(const StateFileFacts& facts) {
  return facts.owner == facts.actingUser && !facts.writableByOthers && facts.size <= facts.mostSize;
}

}  // namespace kvscorer
