/*
 * Opens the file, has the facts of that open file judged, and only then reads it whole, in the
 * size those facts gave.
 */
#include "input/state_file.h"

#include "platform/text_input.h"
#include "trust/state_file_trust.h"

namespace kvscorer {

std::optional<std::string> readStateFile(FileReader& reader, const Directory& directory,
                                         const std::string& name, long actingUser,
                                         std::uint64_t mostSize) {
  // A copy, so that the caller's directory keeps its own link rule.
  Directory itself = directory;
  itself.links = LinkRule::kNone;
  TextInput file(reader);
  FileFacts facts;
  if (file.open(itself, name, &facts).failed() ||
      !stateFileMayBeRead(
          {facts.owner, actingUser, facts.writableByOthers, facts.size, mostSize})) {
    return std::nullopt;
  }
  std::string bytes;
  if (!file.readWhole(facts.size, &bytes)) return std::nullopt;
  return bytes;
}

}  // namespace kvscorer
