#include "input/state_file.h"

#include "trust/state_file_trust.h"

namespace kvscorer {

std::optional<std::string> readStateFile(FileReader& reader, const Directory& directory,
                                         const std::string& name, long actingUser,
                                         std::uint64_t mostSize) {
  Directory itself = directory;
  itself.links = LinkRule::kNone;
  int handle = -1;
  FileFacts facts;
  if (reader.open(itself, name, &handle, &facts).failed()) return std::nullopt;
  std::optional<std::string> bytes;
  if (stateFileMayBeRead(
          {facts.owner, actingUser, facts.writableByOthers, facts.size, mostSize})) {
    bytes.emplace(static_cast<std::size_t>(facts.size), '\0');
    std::size_t taken = 0;
    for (;;) {
      std::size_t count = 0;
      const FileError error = reader.read(handle, bytes->data() + taken, bytes->size() - taken,
                                          &count);
      if (error.interrupted()) continue;
      if (error.failed()) {
        bytes.reset();
        break;
      }
      taken += count;
      if (count == 0 || taken == bytes->size()) {
        bytes->resize(taken);
        break;
      }
    }
  }
  reader.close(handle);
  return bytes;
}

}  // namespace kvscorer
