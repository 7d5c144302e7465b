// System errors on POSIX systems: errno values.
#include <cerrno>
#include <cstring>

#include "platform/file_error.h"

namespace kvscorer {

FileError FileError::lastSystemError() {
  // Ask right after the failed call, since a later one may overwrite errno.
  return system(errno);
}

std::string FileError::systemReason(int code) {
  return std::strerror(code);
}

bool FileError::systemMissing(int code) {
  // ENOTDIR counts too: where a is a plain file, a/b cannot exist, so missing() and
  // notADirectory() both hold.
  return code == ENOENT || code == ENOTDIR;
}

bool FileError::systemNameTaken(int code) {
  return code == EEXIST;
}

bool FileError::systemInterrupted(int code) {
  return code == EINTR;
}

bool FileError::systemIsDirectory(int code) {
  return code == EISDIR;
}

bool FileError::systemNotADirectory(int code) {
  return code == ENOTDIR;
}

bool FileError::systemPermissionDenied(int code) {
  return code == EACCES || code == EPERM;
}

}  // namespace kvscorer
