// System errors on Windows: the codes of GetLastError(), with the system's own messages.
#include <windows.h>

#include "platform/file_error.h"

namespace kvscorer {

FileError FileError::lastSystemError() {
  return system(static_cast<int>(GetLastError()));
}

// The system's message, without its trailing period and line end.
std::string FileError::systemReason(int code) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == '.' || reason.back() == ' ')) {
    reason.pop_back();
  }
  if (reason.empty()) reason = "System error " + std::to_string(code);
  return reason;
}

bool FileError::systemMissing(int code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH;
}

bool FileError::systemNameTaken(int code) {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

// Windows calls are not interrupted by signals.
bool FileError::systemInterrupted(int) {
  return false;
}

bool FileError::systemIsDirectory(int code) {
  return code == ERROR_DIRECTORY;
}

// A data directory that is a file is refused with ERROR_DIRECTORY (file_system_windows.cc).
bool FileError::systemNotADirectory(int code) {
  return code == ERROR_DIRECTORY;
}

bool FileError::systemPermissionDenied(int code) {
  return code == ERROR_ACCESS_DENIED;
}

}  // namespace kvscorer
