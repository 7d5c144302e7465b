// Where a file stands, as facts that the platform gathers from opened handles: which file a
// name stands for, and the directory and name under which a file stands, or would stand once
// it is created.
#pragma once

#include <string>

namespace kvscorer {

// Which file a name stands for: two names stand for the same file where their identities are
// equal (the same device and file number; on Windows, the volume's serial number and the
// file index).
struct FileIdentity {
  bool exists = false;
  unsigned long long device = 0;
  unsigned long long file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Where a file stands, or would stand once created: the directory that holds it, or would
// hold it, every link on the way followed, and its last name there.
struct FilePlace {
  bool known = false;  // false where no directory for it could be found
  FileIdentity directory;
  std::string name;
  FileIdentity file;  // the file itself, where it exists
};

}  // namespace kvscorer
