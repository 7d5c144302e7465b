#include "run/configuration.h"

#include "input/ranking_line.h"
#include "platform/text_input.h"
#include "run/run_context.h"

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

bool isGameA(const Settings& settings) {
  return !settings.gameKind.empty() && (settings.gameKind[0] == 'B' || settings.gameKind[0] == 'b');
}

bool readsRegionsBulletin(const Settings& settings) {
  return isGameA(settings) && settings.gameKind.size() >= 4 &&
         (settings.gameKind[3] == 'O' || settings.gameKind[3] == 'o');
}

int loadConfiguration(RunContext& context, const std::string& configurationPath) {
  TextInput file(context.fileSystem);
  if (file.open(configurationPath).failed()) {
    context.console.err("Cannot open config file (%s).\n", configurationPath.c_str());
    return 1;
  }
  Settings& settings = context.settings;
  file.readWholeLine(settings.dataDirectory, kDataDirectoryLimit);
  file.readWholeLine(settings.leagueId, kLeagueIdLimit);
  file.readWholeLine(settings.gameKind, kGameKindLimit);
  settings.firstCategoryWeight = readWeight(file);
  settings.scoreWeight = readWeight(file);
  settings.networthWeight = readWeight(file);
  if (file.failed()) {
    context.console.err("Cannot read config file (%s).\n", configurationPath.c_str());
    return 1;
  }
  file.close();

  context.console.out("   Determining scores for ");
  context.console.setColour(kYellow);
  if (isGameA(settings)) {
    context.console.screen("Hollow Kingdoms War League %s\n\r\n\r", settings.leagueId.c_str());
  } else {
    context.console.screen("Heron's Peak League %s\n\r\n\r", settings.leagueId.c_str());
  }
  return 0;
}

}  // namespace kvscorer
