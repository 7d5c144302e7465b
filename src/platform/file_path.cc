/*
 * Joins and splits path texts at the platform's separator, without asking the file system
 * anything.
 */
#include "platform/file_path.h"

#include "platform/directory.h"

namespace kvscorer {

std::string filePath(const std::string& dataDirectory, const char* fileName) {
  std::string path;
  // Room for the separator and 13 characters of name; a longer name makes the string grow.
  path.reserve(dataDirectory.size() + 14);
  path += dataDirectory;
  path += kDirectorySeparator;
  path += fileName;
  return path;
}

std::string directoryOf(const std::string& path) {
  std::size_t separator = path.rfind(kDirectorySeparator);
  if (separator == std::string::npos) return ".";
  // The part before a leading separator is empty, so the root is returned instead.
  if (separator == 0) return std::string(1, kDirectorySeparator);
  return path.substr(0, separator);
}

std::string nameOf(const std::string& path) {
  std::size_t separator = path.rfind(kDirectorySeparator);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string shownPath(const Directory& directory, const std::string& name) {
  return directory.path.empty() ? name : filePath(directory.path, name.c_str());
}

}  // namespace kvscorer
