// Which configuration file a run of the superuser takes. A configuration says where the run
// reads and writes, so it must be one that only the superuser, or the user whom the run will
// act as, could have written:
// - before any byte of it is read: no group or other user may write it; and it is the
//   superuser's, or it lies in a directory of its own owner's or of the superuser's (in a
//   directory of another user's, that user could have put it there);
// - once line 1 is read: it is the superuser's, or that of the data directory's owner.
#pragma once

namespace kvscorer {

struct ConfigurationFacts {
  long owner;
  bool writableByOthers;  // a write bit of its group or of other users
  long directoryOwner;    // of the directory in which the lookup found it
};

bool superuserMayRead(const ConfigurationFacts& facts);

// `dataDirectoryOwner` is -1 where the data directory could not be opened.
bool superuserMayTake(long configurationOwner, long dataDirectoryOwner);

}  // namespace kvscorer
