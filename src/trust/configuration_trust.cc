/*
 * Two checks in turn, one before the configuration is read and one after.
 */
#include "trust/configuration_trust.h"

namespace kvscorer {

bool superuserMayRead(const ConfigurationFacts& facts) {
  if (facts.writableByOthers) return false;
  return facts.owner == 0 || facts.directoryOwner == facts.owner || facts.directoryOwner == 0;
}

bool superuserMayTake(long configurationOwner, long dataDirectoryOwner) {
  // Without the test for >= 0, an owner of -1 would match a data directory that could not be
  // opened.
  return configurationOwner == 0 ||
         (dataDirectoryOwner >= 0 && configurationOwner == dataDirectoryOwner);
}

}  // namespace kvscorer
