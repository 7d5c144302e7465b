/*
 * Answers what a failure means from its kind first, and hands the code to the platform's functions
 * only for a system error, since with other kinds it is 0 or a user's number.
 */
#include "platform/file_error.h"

namespace kvscorer {

// The texts of the scorer's own refusals are the same on every platform.
std::string FileError::reason() const {
  switch (kind_) {
    case Kind::kNone:
      return "";
    case Kind::kPermissionDenied:
      return "Permission denied";
    case Kind::kIsADirectory:
      return "Is a directory";
    case Kind::kNotARegularFile:
      return "Not a regular file";
    case Kind::kLockHeld:
      return "another process holds it";
    case Kind::kFileTooLarge:
      return "File too large";
    case Kind::kForeignWay:
      // Unsigned, because the number was stored as an int: user 4294967294 is held as -2 and shown
      // as 4294967294.
      return "the way to it passes through a directory of user " +
             std::to_string(static_cast<unsigned>(code_));
    case Kind::kSystem:
      break;
  }
  return systemReason(code_);
}

bool FileError::isDirectory() const {
  return kind_ == Kind::kIsADirectory || (kind_ == Kind::kSystem && systemIsDirectory(code_));
}

bool FileError::missing() const {
  return kind_ == Kind::kSystem && systemMissing(code_);
}

bool FileError::nameTaken() const {
  return kind_ == Kind::kSystem && systemNameTaken(code_);
}

}  // namespace kvscorer
