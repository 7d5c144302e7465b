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

std::string temporaryNameFor(Process& process, const std::string& fileName, const char* kind,
                             int attempt) {
  return fileName + "." + std::to_string(process.processId()) + "." + std::to_string(attempt) +
         "." + kind;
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

void removeLeftovers(FileReplacer& replacer, Process& process,
                     const std::vector<ReplacementTarget>& targets) {
  // One listing for each directory, as its path shows it.
  std::map<std::string, std::vector<const ReplacementTarget*>> targetsByDirectory;
  for (const ReplacementTarget& target : targets) {
    targetsByDirectory[target.directoryPath].push_back(&target);
  }
  const long ownId = process.processId();
  std::vector<std::string> entries;
  for (const auto& [path, inDirectory] : targetsByDirectory) {
    const ReplacementTarget& directory = *inDirectory.front();
    if (replacer.list(directory, &entries).failed()) continue;
    for (const std::string& entry : entries) {
      for (const ReplacementTarget* target : inDirectory) {
        long processId = leftoverProcessId(entry, target->name);
        if (processId < 0 || processId == ownId || process.processIsAlive(processId)) continue;
        long seconds = 0;
        if (replacer.secondsSinceModified(directory, entry, &seconds).failed()) continue;
        if (seconds > kLeftoverAgeSeconds) replacer.remove(directory, entry);
      }
    }
  }
}

}  // namespace kvscorer
