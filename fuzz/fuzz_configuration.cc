// The configuration loader over any bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/file_system.h"
#include "run/configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kvscorer;
  // Emptied by this call, so the configuration written next is the only file there.
  const auto& directory = fuzzing::scratchDirectory();
  fuzzing::writeFile(directory / "KVSCORER.CFG",
                     std::string_view(reinterpret_cast<const char*>(data), size));
  Configuration configuration = loadConfiguration(
      realFileSystem(), currentDirectory(LinkRule::kAny), (directory / "KVSCORER.CFG").string());
  // A trap is a crash, which the fuzzer reports with its input: whatever the bytes, loading must
  // end with an ok status.
  if (!configuration.status.ok()) __builtin_trap();
  const Settings& settings = configuration.settings;
  // Lengths that the loader must keep to, however long the input's lines are.
  if (settings.dataDirectory.size() > 120 || settings.leagueId.size() > 4 ||
      settings.gameKind.size() > 8) {
    __builtin_trap();
  }
  return 0;
}
