#include "run/scoring_run.h"

#include <memory>
#include <utility>

#include "common/game.h"
#include "common/version.h"
#include "input/game_bulletins.h"
#include "input/previous_standings.h"
#include "output/player_bulletin.h"
#include "output/system_bulletin.h"
#include "run/command_line.h"
#include "run/configuration.h"
#include "scoring/category_points.h"

namespace kvscorer {
namespace {

// The console texts end their lines in "\n\r": text written straight to a screen is not
// translated, so on a terminal the "\n" only moves the cursor down and the "\r" returns it to
// the first column. Away from a terminal the console drops every CR (platform/console.h).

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
  Run(Console& console, FileSystem& fileSystem, Clock& clock, const Settings& settings, bool check)
      : check_(check),
        console_(console),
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
    const std::string first = reading(firstCategoryBulletin(game_, settings_.gameKind, steps.pass));
    if (!succeeded(console_, readFirstBulletin(fileSystem_, first, steps.pass, *table_))) {
      return false;
    }
    if (table_->count == 0) console_.err("Warning: %s lists no entries.\n", first.c_str());
    for (auto [bulletin, category] : {std::pair(steps.scoreBulletin, Category::kScore),
                                      std::pair(steps.networthBulletin, Category::kNetworth)}) {
      const std::string path = reading(bulletin);
      if (!succeeded(console_,
                     readCategoryRanks(fileSystem_, path, steps.pass, category, first, *table_))) {
        return false;
      }
    }
    console_.out("     * Reading old %s\n", steps.bulletin.plainFileName);
    const std::string previous = filePath(settings_.dataDirectory, steps.bulletin.plainFileName);
    if (!succeeded(console_, readPreviousStandings(fileSystem_, previous, *table_))) {
      return false;
    }

    console_.out("%s", steps.pointsLine);
    scoreEntries(*table_, settings_);
    std::int32_t possible = totalPossibleScore(table_->count, settings_);
    if (table_->count > 0 && possible < 1) {
      console_.err("Warning: the total possible score is %d, so no entry is listed.\n",
                   static_cast<int>(possible));
    }

    BulletinPaths paths = bulletinPaths(steps.bulletin, settings_.dataDirectory);
    const char* creating = check_ ? "     * Would create %s\n\r" : "     * Creating %s\n\r";
    console_.out(creating, paths.ansi.c_str());
    console_.out(creating, paths.plain.c_str());
    if (check_) {
      return succeeded(console_, checkRankingBulletin(fileSystem_, paths, settings_, *table_));
    }
    return succeeded(console_, writeRankingBulletin(fileSystem_, clock_, steps.bulletin, paths,
                                                    game_, settings_, *table_));
  }

 private:
  std::string reading(const char* fileName) {
    std::string path = filePath(settings_.dataDirectory, fileName);
    console_.out("     * Reading %s\n", path.c_str());
    return path;
  }

  bool check_;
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
  const CommandLine commandLine = parseCommandLine(arguments);
  if (commandLine.mode == Mode::kUsageError) {
    console.err("kvscorer: unknown option '%s'\nTry 'kvscorer --help' for more information.\n",
                commandLine.unknownOption.c_str());
    return 2;
  }
  if (commandLine.mode == Mode::kVersion) {
    console.out("kvscorer %s\n", kVersionText);
    return 0;
  }
  if (commandLine.mode == Mode::kHelp) {
    console.out("%s", kUsageText);
    return 0;
  }
  const bool check = commandLine.mode == Mode::kCheck;

  console.clearScreen();
  console.setColour(kBrightWhite);
  console.screen("\n\rKelvaran Scorer %s", kVersionText);
  console.setColour(kLightGrey);
  console.out(" by Vozavor Zodod\n");

  Configuration configuration = loadConfiguration(fileSystem, commandLine.configurationPath);
  for (const std::string& warning : configuration.warnings) console.err("%s", warning.c_str());
  if (!succeeded(console, configuration.status)) return 1;
  const Settings& settings = configuration.settings;
  console.out("   Determining scores for ");
  console.setColour(kYellow);
  console.screen(gameOf(settings.gameKind).leagueTitle, settings.leagueId.c_str());

  Run run(console, fileSystem, clock, settings, check);
  for (const PassSteps& steps : kPasses) {
    if (!run.pass(steps)) return 1;
  }
  if (check) console.out("Nothing was written.\n");
  return 0;
}

}  // namespace kvscorer
