#include "platform/leftovers.h"

#include <charconv>
#include <map>

namespace kvscorer {
namespace {

// A run that shares the directory from another host may be slow, but not this slow.
constexpr long kLeftoverAgeSeconds = 10L * 60;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f');
}

// Steps over 1 to 18 characters for which `belongs` holds, and the "." after them: the
// process id's decimal digits, or the random part's hexadecimal ones (an earlier version's
// number among them). False where there are none, too many, or no "." after them.
bool skipPart(const std::string& text, std::size_t& at, bool (*belongs)(char)) {
  std::size_t start = at;
  while (at < text.size() && belongs(text[at]) && at - start < 18) ++at;
  if (at == start || at >= text.size() || text[at] != '.') return false;
  ++at;
  return true;
}

}  // namespace

std::string temporaryNameFor(Process& process, const std::string& fileName, const char* kind) {
  char random[16];
  const auto written =
      std::to_chars(random, random + sizeof random, process.unforeseeableNumber(), 16);
  return fileName + "." + std::to_string(process.processId()) + "." +
         std::string(random, written.ptr) + "." + kind;
}

long leftoverProcessId(const std::string& name, const std::string& fileName) {
  if (name.size() <= fileName.size() || name.compare(0, fileName.size(), fileName) != 0 ||
      name[fileName.size()] != '.') {
    return -1;
  }
  const std::size_t start = fileName.size() + 1;
  std::size_t at = start;
  long processId = -1;
  if (!skipPart(name, at, isDigit)) return -1;
  std::from_chars(name.data() + start, name.data() + at - 1, processId);
  if (!skipPart(name, at, isHexDigit)) return -1;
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
    std::vector<std::string> keptCopies;
    for (const std::string& entry : entries) {
      for (const ReplacementTarget* target : inDirectory) {
        long processId = leftoverProcessId(entry, target->name);
        if (processId < 0 || processId == ownId || process.processIsAlive(processId)) continue;
        long seconds = 0;
        if (replacer.secondsSinceModified(directory, entry, &seconds).failed()) continue;
        if (seconds <= kLeftoverAgeSeconds) continue;
        if (entry.ends_with(".old")) {
          keptCopies.push_back(entry);
        } else {
          replacer.remove(directory, entry);
        }
      }
    }
    if (keptCopies.empty()) continue;
    // A kept copy may be a second name of the previous form, as old as that form: only the
    // lock tells whether its run still stands between its renames, on any host.
    LockWait noWait{0};
    int lock = -1;
    if (replacer.lock(directory, noWait, &lock).failed()) continue;
    for (const std::string& entry : keptCopies) replacer.remove(directory, entry);
    replacer.unlock(lock);
  }
}

}  // namespace kvscorer
