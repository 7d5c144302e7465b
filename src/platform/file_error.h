// Why a file call failed: the error that the operating system reported, or one of the
// refusals that the scorer makes itself before it asks the system (a target without write
// permission, a directory or a device where a file belongs).
//
// A default FileError is no error. reason() is the text that a failure message shows: the
// system's own text for a system error, and a fixed text, the same on every platform, for
// the scorer's own refusals.
#pragma once

#include <string>
#include <utility>

#include "common/status.h"

namespace kvscorer {

class FileError {
 public:
  enum class Kind : unsigned char {
    kNone,
    kSystem,            // the code is errno, or the system error code on Windows
    kPermissionDenied,  // a read-only target, or a symbolic link that may not be followed
    kIsADirectory,
    kNotARegularFile,  // a FIFO, a device or a socket
    kLockHeld,         // another process held a lock for longer than a run waits
    kFileTooLarge,     // what a file must hold does not end within the part of it that is read
    kForeignWay,       // a lookup passed a directory of another user (the code) where it may not
  };

  FileError() = default;
  static FileError system(int code) { return FileError(Kind::kSystem, code); }
  // The error of the last failed call of the C library (errno), or of the Windows call whose
  // code it is given.
  static FileError lastSystemError();
  static FileError refusal(Kind kind) { return FileError(kind, 0); }
  // The way to a file of a run that stays the superuser passes a directory of `user`.
  static FileError foreignWay(long user) {
    return FileError(Kind::kForeignWay, static_cast<int>(user));
  }

  bool failed() const { return kind_ != Kind::kNone; }
  Kind kind() const { return kind_; }
  // The system's own code of a system error (errno, or the Windows error code); 0 for
  // anything else.
  int systemCode() const { return kind_ == Kind::kSystem ? code_ : 0; }

  // Nothing stands at the path, or a directory on its way is missing.
  bool missing() const;
  // The name is already taken (an exclusive create).
  bool nameTaken() const;
  bool isDirectory() const;
  // A part of the path, or what it names, is not a directory where one was looked for.
  bool notADirectory() const { return kind_ == Kind::kSystem && systemNotADirectory(code_); }
  // The system or the scorer's own rules refused the user the file or a directory on its way.
  bool permissionDenied() const {
    return kind_ == Kind::kPermissionDenied ||
           (kind_ == Kind::kSystem && systemPermissionDenied(code_));
  }
  // The call was interrupted by a signal before it did anything, and may be made again.
  bool interrupted() const { return kind_ == Kind::kSystem && systemInterrupted(code_); }
  // Another process held the lock that a run waited for.
  bool lockHeld() const { return kind_ == Kind::kLockHeld; }

  // "No such file or directory", "Permission denied", "Not a regular file", "the way to it
  // passes through a directory of user 1000".
  std::string reason() const;

  friend bool operator==(const FileError&, const FileError&) = default;

 private:
  FileError(Kind kind, int code) : kind_(kind), code_(code) {}
  // What a system error code means on this platform (file_error_posix.cc, _windows.cc).
  static std::string systemReason(int code);
  static bool systemMissing(int code);
  static bool systemNameTaken(int code);
  static bool systemIsDirectory(int code);
  static bool systemNotADirectory(int code);
  static bool systemPermissionDenied(int code);
  static bool systemInterrupted(int code);

  Kind kind_ = Kind::kNone;
  int code_ = 0;
};

// The failure of a step that the file call failing with `cause` caused: `text` is the message
// without its final period, to which the reason is added (Status::error).
inline Status fileFailure(std::string text, const FileError& cause) {
  return Status::error(std::move(text), cause.reason(), cause.missing());
}

}  // namespace kvscorer
