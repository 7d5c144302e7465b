/*
 * Joins directory and file name with the platform's separator, added even after one.
 */
#include "platform/file_system.h"

namespace kvscorer {

std::string filePath(const std::string& dataDirectory, const char* fileName) {
  std::string path;
  path.reserve(dataDirectory.size() + 14);
  path += dataDirectory;
  path += kDirectorySeparator;
  path += fileName;
  return path;
}

}  // namespace kvscorer
