// Whom a run of the superuser acts as, decided from what the lookup of its data directory
// met: the owner of every directory on the way (each part of line 1, ".." included, each part
// of the text of every link followed, and each such link's own owner, the data directory
// last), and the kind of its file system.
//
// A run stays the superuser only where the whole way is the superuser's. Where any directory
// on it is another user's, the data directory must be that user's, and the run acts as that
// user: nobody else could have moved a directory or swapped a link on the way to lead it
// elsewhere. On FUSE no owner is believed, not even the superuser's, since a user's own
// server may report any; on SMB, which only the superuser mounts, an owner of 0 is believed.
#pragma once

#include <vector>

#include "trust/file_system_kind.h"

namespace kvscorer {

struct ActingUser {
  enum class Outcome : unsigned char {
    kStaysSuperuser,  // the run stays the superuser
    kOwner,           // the run acts as `user`, the data directory's owner
    kCannotVouch,     // the file system cannot vouch for the owner it reports
    kForeignWay,      // `user` owns a directory on the way, and not the data directory
  };
  Outcome outcome;
  long user = 0;
  friend bool operator==(const ActingUser&, const ActingUser&) = default;
};

// `way` holds the owners in the order met, the data directory's own last.
ActingUser actingUserOf(const std::vector<long>& way, long dataDirectoryOwner,
                        FileSystemKind fileSystem);

// For a run that stays the superuser, the files that it writes elsewhere (the files of the
// standings): the first owner on their way that is not the superuser; -1 where there is none.
long foreignOwnerOf(const std::vector<long>& way);

}  // namespace kvscorer
