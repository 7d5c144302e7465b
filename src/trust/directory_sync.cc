#include "trust/directory_sync.h"

#include <cerrno>

namespace kvscorer {

bool directoryCannotBeSynced(int error) {
  switch (error) {
    case EINVAL:  // the file system does not sync directories
    case ENOSYS:
    case EBADF:  // a descriptor that only finds files, not one that reads them
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
    case ENOTSUP:
      return true;
    default:
      return false;
  }
}

}  // namespace kvscorer
