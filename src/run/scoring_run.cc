#include "run/scoring_run.h"

#include "input/player_bulletins.h"
#include "input/previous_standings.h"
#include "input/system_bulletins.h"
#include "output/player_bulletin.h"
#include "output/system_bulletin.h"
#include "run/run_context.h"
#include "scoring/category_points.h"

namespace kvscorer {
namespace {
constexpr std::size_t kConfigurationPathLimit = 120;
}  // namespace

int scoringRun(const std::vector<std::string>& arguments, RunContext& context) {
  std::string configurationPath = kDefaultConfigurationPath;
  if (!arguments.empty()) configurationPath = arguments[0].substr(0, kConfigurationPathLimit);

  Console& console = context.console;
  console.clearScreen();
  console.setColour(kBrightWhite);
  console.screen("\n\rKelvaran Scorer %s", kVersionText);
  console.setColour(kLightGrey);
  console.out(" by Vozavor Zodod\n");

  if (loadConfiguration(context, configurationPath) != 0) return 1;

  // The system pass. The previous KVSCORES.TXT is read before the new one replaces it.
  if (readSystemFirstBulletin(context) != 0) return 1;
  if (readSystemScoreBulletin(context) != 0) return 1;
  if (readSystemNetworthBulletin(context) != 0) return 1;
  if (readSystemPreviousStandings(context) != 0) return 1;
  determineSystemPoints(context);
  if (writeSystemBulletin(context) != 0) return 1;

  // The player pass, in the same records.
  clearTable(context.table);
  if (readPlayerFirstBulletin(context) != 0) return 1;
  if (readPlayerScoreBulletin(context) != 0) return 1;
  if (readPlayerNetworthBulletin(context) != 0) return 1;
  if (readPlayerPreviousStandings(context) != 0) return 1;
  determinePlayerPoints(context);
  if (writePlayerBulletin(context) != 0) return 1;
  return 0;
}

}  // namespace kvscorer
