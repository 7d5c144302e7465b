/*
 * Plain comparisons of facts already gathered; nightMayBeKeptIn() is nightStands() with the write
 * bit asked as well.
 */
#include "trust/archive_trust.h"

namespace kvscorer {

bool nightMayBeKeptIn(const ArchivedFacts& facts) {
  return nightStands(facts) && !facts.writableByOthers;
}

bool nightStands(const ArchivedFacts& facts) {
  // Without owners both ids are -1 and so equal, which leaves `directory` to decide.
  return facts.directory && facts.owner == facts.actingUser;
}

bool archivedFileMayBeRead(const ArchivedFacts& facts) {
  return facts.owner == facts.actingUser && !facts.writableByOthers;
}

}  // namespace kvscorer
