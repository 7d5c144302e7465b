#include "run/scoring_run.h"

#include <memory>

#include "common/game.h"
#include "common/version.h"
#include "input/game_bulletins.h"
#include "input/previous_standings.h"
#include "output/player_bulletin.h"
#include "output/system_bulletin.h"
#include "run/configuration.h"
#include "scoring/category_points.h"

namespace kvscorer {
namespace {

constexpr std::size_t kConfigurationPathLimit = 120;

// What the passes of a run differ in, apart from the game's first-category bulletin.
struct PassSteps {
  Pass pass;
  const char* heading;
  const char* scoreBulletin;
  const char* networthBulletin;
  const char* pointsLine;
  const BulletinLayout& bulletin;
};

const PassSteps kPasses[] = {
    {Pass::kSystems, "   Working on top systems:\n\r", "BBSSCORE.TXT", "BBSWORTH.TXT",
     "     * Determining over points per system\n\r", kSystemBulletin},
    {Pass::kPlayers, "\n\r   Working on top players:\n\r", "PLYSCORE.TXT", "PLYWORTH.TXT",
     "     * Determining over points per player\n\r", kPlayerBulletin},
};

// Shows a failure as its step returned it: false, for the run to stop.
bool succeeded(Console& console, const Status& status) {
  if (status.ok()) return true;
  if (!status.screenMessage().empty()) console.screen("%s", status.screenMessage().c_str());
  if (!status.errorMessage().empty()) console.err("%s", status.errorMessage().c_str());
  return false;
}

class Run {
 public:
  Run(Console& console, FileSystem& fileSystem, Clock& clock, const Settings& settings)
      : console_(console),
        fileSystem_(fileSystem),
        clock_(clock),
        settings_(settings),
        game_(gameOf(settings.gameKind)),
        table_(std::make_unique<StandingsTable>()) {}

  // Reads, scores and writes one pass. The previous plain form is read before the new one
  // replaces it: that is what makes each previous rank come from the run before.
  bool pass(const PassSteps& steps) {
    // The player pass reuses the records of the system pass, from their start state.
    if (passesStarted_++ > 0) clearTable(*table_);
    console_.setColour(kBrightWhite);
    console_.screen("%s", steps.heading);
    std::string path = reading(firstCategoryBulletin(game_, settings_.gameKind, steps.pass));
    if (!succeeded(console_, readFirstBulletin(fileSystem_, path, steps.pass, *table_))) {
      return false;
    }
    path = reading(steps.scoreBulletin);
    if (!succeeded(console_,
                   readCategoryRanks(fileSystem_, path, steps.pass, Category::kScore, *table_))) {
      return false;
    }
    path = reading(steps.networthBulletin);
    if (!succeeded(console_, readCategoryRanks(fileSystem_, path, steps.pass, Category::kNetworth,
                                               *table_))) {
      return false;
    }
    console_.out("     * Reading old %s\n", steps.bulletin.plainFileName);
    path = filePath(settings_.dataDirectory, steps.bulletin.plainFileName);
    if (!succeeded(console_, readPreviousStandings(fileSystem_, path, *table_))) return false;

    console_.out("%s", steps.pointsLine);
    scoreEntries(*table_, settings_);

    BulletinPaths paths = bulletinPaths(steps.bulletin, settings_.dataDirectory);
    console_.out("     * Creating %s\n\r", paths.ansi.c_str());
    console_.out("     * Creating %s\n\r", paths.plain.c_str());
    return succeeded(console_, writeRankingBulletin(fileSystem_, clock_, steps.bulletin, paths,
                                                    game_, settings_, *table_));
  }

 private:
  std::string reading(const char* fileName) {
    std::string path = filePath(settings_.dataDirectory, fileName);
    console_.out("     * Reading %s\n", path.c_str());
    return path;
  }

  Console& console_;
  FileSystem& fileSystem_;
  Clock& clock_;
  const Settings& settings_;
  const Game& game_;
  // The table is large for a stack frame; it lives as long as the run.
  std::unique_ptr<StandingsTable> table_;
  int passesStarted_ = 0;
};

}  // namespace

int scoringRun(const std::vector<std::string>& arguments, Console& console, FileSystem& fileSystem,
               Clock& clock) {
  std::string configurationPath = kDefaultConfigurationPath;
  if (!arguments.empty()) configurationPath = arguments[0].substr(0, kConfigurationPathLimit);

  console.clearScreen();
  console.setColour(kBrightWhite);
  console.screen("\n\rKelvaran Scorer %s", kVersionText);
  console.setColour(kLightGrey);
  console.out(" by Vozavor Zodod\n");

  Configuration configuration = loadConfiguration(fileSystem, configurationPath);
  if (!succeeded(console, configuration.status)) return 1;
  const Settings& settings = configuration.settings;
  console.out("   Determining scores for ");
  console.setColour(kYellow);
  console.screen(gameOf(settings.gameKind).leagueTitle, settings.leagueId.c_str());

  Run run(console, fileSystem, clock, settings);
  for (const PassSteps& steps : kPasses) {
    if (!run.pass(steps)) return 1;
  }
  return 0;
}

}  // namespace kvscorer
