// The configuration loader over any bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "platform/clock.h"
#include "run/configuration.h"
#include "run/run_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kvscorer;
  const auto& directory = fuzzing::scratchDirectory();
  fuzzing::writeFile(directory / "KVSCORER.CFG",
                     std::string_view(reinterpret_cast<const char*>(data), size));
  auto context =
      std::make_unique<RunContext>(fuzzing::quietConsole(), realFileSystem(), systemClock());
  if (loadConfiguration(*context, (directory / "KVSCORER.CFG").string()) != 0) __builtin_trap();
  const Settings& settings = context->settings;
  if (settings.dataDirectory.size() > 120 || settings.leagueId.size() > 4 ||
      settings.gameKind.size() > 8) {
    __builtin_trap();
  }
  return 0;
}
