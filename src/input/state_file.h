// Reading a pass's state file (KVSCORES.PRV, KVPLAYER.PRV; common/pass_state.h) from the data
// directory, where it may be trusted (trust/state_file_trust.h): it is judged on the opened
// file before any byte of it is read, and a link in its place is never followed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/directory.h"
#include "platform/file_reader.h"

namespace kvscorer {

// The whole bytes of the state file `name` of `directory`, for a run that acts as the user
// `actingUser`; none where it is missing, is no regular file or a link, may not be trusted,
// is longer than `mostSize`, or cannot be read. Whether the bytes are a state file is the
// parser's to say.
std::optional<std::string> readStateFile(FileReader& reader, const Directory& directory,
                                         const std::string& name, long actingUser,
                                         std::uint64_t mostSize);

}  // namespace kvscorer
