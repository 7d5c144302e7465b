// What the fuzz targets share: a scratch data directory of the process, and a console that
// writes nowhere.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kvscorer::fuzzing {

// A directory of this process's own, emptied of bulletins on every call.
const std::filesystem::path& scratchDirectory();
void writeFile(const std::filesystem::path& path, std::string_view bytes);
Console& quietConsole();

}  // namespace kvscorer::fuzzing
