/*
 * Gives a fuzz target one directory for the life of its process, named by the process id so that
 * parallel fuzzers keep apart, and writes inputs there byte for byte.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <fstream>

namespace kvscorer::fuzzing {

const std::filesystem::path& scratchDirectory() {
  static const std::filesystem::path directory = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("kvscorer-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  // Runs on every call, unlike the initialiser above, so no file of an earlier input reaches a
  // later one.
  for (auto& entry : std::filesystem::directory_iterator(directory)) {
    std::filesystem::remove_all(entry.path());
  }
  return directory;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kvscorer::fuzzing
