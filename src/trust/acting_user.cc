/*
 * Judges a way by its owners, 0 being the superuser: one function picks an outcome, the other
 * finds a non-zero owner.
 */
#include "trust/acting_user.h"

namespace kvscorer {

ActingUser actingUserOf(const std::vector<long>& way, long dataDirectoryOwner,
                        FileSystemKind fileSystem) {
  using Outcome = ActingUser::Outcome;
  // Tested first, so a foreign owner on FUSE still gives kCannotVouch.
  if (fileSystem == FileSystemKind::kFuse ||
      (fileSystem == FileSystemKind::kSmb && dataDirectoryOwner != 0)) {
    return {Outcome::kCannotVouch, dataDirectoryOwner};
  }
  for (long owner : way) {
    // With data owner 1000, the way 0, 1000, 1001 yields 1001.
    if (owner != 0 && owner != dataDirectoryOwner) return {Outcome::kForeignWay, owner};
  }
  if (dataDirectoryOwner == 0) return {Outcome::kStaysSuperuser, 0};
  return {Outcome::kOwner, dataDirectoryOwner};
}

long foreignOwnerOf(const std::vector<long>& way) {
  for (long owner : way) {
    if (owner != 0) return owner;
  }
  // An empty way ends here too.
  return -1;
}

}  // namespace kvscorer
