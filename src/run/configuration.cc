#include "run/configuration.h"

#include "common/leading_number.h"
#include "platform/text_format.h"
#include "platform/text_input.h"

namespace kvscorer {
namespace {

constexpr std::size_t kDataDirectoryLimit = 120;
constexpr std::size_t kLeagueIdLimit = 4;
constexpr std::size_t kGameKindLimit = 8;
constexpr std::size_t kWeightLimit = 4;

std::int16_t readWeight(TextInput& file) {
  std::string text;
  file.readWholeLine(text, kWeightLimit);
  // Four characters cannot leave the range of a 16-bit weight.
  return static_cast<std::int16_t>(leadingNumber(text));
}

}  // namespace

Configuration loadConfiguration(FileSystem& fileSystem, const std::string& path) {
  Configuration configuration;
  TextInput file(fileSystem);
  if (file.open(path).failed()) {
    configuration.status =
        Status::error(formatText("Cannot open config file (%s).\n", path.c_str()));
    return configuration;
  }
  Settings& settings = configuration.settings;
  file.readWholeLine(settings.dataDirectory, kDataDirectoryLimit);
  file.readWholeLine(settings.leagueId, kLeagueIdLimit);
  file.readWholeLine(settings.gameKind, kGameKindLimit);
  settings.firstCategoryWeight = readWeight(file);
  settings.scoreWeight = readWeight(file);
  settings.networthWeight = readWeight(file);
  // The rest of a file that cannot be read is never taken for missing lines.
  if (file.failed()) {
    configuration.status =
        Status::error(formatText("Cannot read config file (%s).\n", path.c_str()));
  }
  return configuration;
}

}  // namespace kvscorer
