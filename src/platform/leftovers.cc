#include "platform/leftovers.h"

#include <map>

namespace kvscorer {
namespace {

// A run that shares the directory from another host may be slow, but not this slow.
constexpr long kLeftoverAgeSeconds = 10L * 60;

bool takeDigits(const std::string& text, std::size_t& at, long* value) {
  std::size_t start = at;
  long number = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 18) {
    number = number * 10 + (text[at++] - '0');
  }
  if (at == start) return false;
  if (value != nullptr) *value = number;
  return true;
}

}  // namespace

std::string temporaryNameFor(FileSystem& fileSystem, const std::string& file, const char* kind,
                             int attempt) {
  return file + "." + std::to_string(fileSystem.processId()) + "." + std::to_string(attempt) + "." +
         kind;
}

long leftoverProcessId(const std::string& name, const std::string& fileName) {
  if (name.size() <= fileName.size() || name.compare(0, fileName.size(), fileName) != 0 ||
      name[fileName.size()] != '.') {
    return -1;
  }
  std::size_t at = fileName.size() + 1;
  long processId = -1;
  if (!takeDigits(name, at, &processId) || at >= name.size() || name[at++] != '.') return -1;
  if (!takeDigits(name, at, nullptr) || at >= name.size() || name[at++] != '.') return -1;
  std::string kind = name.substr(at);
  return kind == "tmp" || kind == "old" ? processId : -1;
}

void removeLeftovers(FileSystem& fileSystem, const std::vector<std::string>& files) {
  std::map<std::string, std::vector<std::string>> namesByDirectory;
  for (const std::string& file : files) namesByDirectory[directoryOf(file)].push_back(nameOf(file));
  const long ownId = fileSystem.processId();
  std::vector<std::string> entries;
  for (const auto& [directory, fileNames] : namesByDirectory) {
    if (fileSystem.listDirectory(directory, &entries).failed()) continue;
    for (const std::string& entry : entries) {
      for (const std::string& fileName : fileNames) {
        long processId = leftoverProcessId(entry, fileName);
        if (processId < 0 || processId == ownId || fileSystem.processIsAlive(processId)) continue;
        std::string path = filePath(directory, entry.c_str());
        long seconds = 0;
        if (fileSystem.secondsSinceModified(path, &seconds).failed()) continue;
        if (seconds > kLeftoverAgeSeconds) fileSystem.remove(path);
      }
    }
  }
}

}  // namespace kvscorer
