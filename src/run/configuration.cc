#include "run/configuration.h"

#include "common/leading_number.h"
#include "output/player_bulletin.h"
#include "output/system_bulletin.h"
#include "platform/text_input.h"
#include "text/shown_text.h"
#include "text/text_format.h"
#include "trust/configuration_trust.h"

namespace kvscorer {
namespace {

constexpr int kLines = 6;
constexpr std::size_t kDataDirectoryLimit = 120;
constexpr std::size_t kLeagueIdLimit = 4;
constexpr std::size_t kGameKindLimit = 8;
constexpr std::size_t kWeightLimit = 4;
// Six lines are a few hundred bytes; a file that is larger without ending them within this
// much is no configuration, and reading all of a sparse file of terabytes would hold a run.
constexpr std::uint64_t kMostBytes = std::uint64_t{64} * 1024;

// Reads the configuration's lines one by one, counting them and noting those that are cut.
class LineReader {
 public:
  LineReader(TextInput& file, const std::string& path, std::vector<std::string>& warnings)
      : file_(file), path_(path), warnings_(warnings) {}

  std::string text(std::size_t limit) {
    std::string text;
    bool cut = false;
    ++number_;
    if (file_.readWholeLine(text, limit, &cut)) ++found_;
    if (cut) {
      warnings_.push_back(formatText("Warning: line %d of %s is cut to %d characters.\n", number_,
                                     shownOnConsole(path_).c_str(), static_cast<int>(limit)));
    }
    return text;
  }
  // Four characters cannot leave the range of a 16-bit weight. A text that is more than a
  // whole number still gives its leading number, as ever, but the sysop hears of it: "O3"
  // for "03" would score with 0.
  std::int16_t weight() {
    const std::string kept = text(kWeightLimit);
    const auto weight = static_cast<std::int16_t>(leadingNumber(kept));
    if (!kept.empty() && !isWholeNumber(kept)) {
      warnings_.push_back(formatText(
          "Warning: line %d of %s (\"%s\") is not a whole number; its weight is %d.\n", number_,
          shownOnConsole(path_).c_str(), shownOnConsole(kept).c_str(), static_cast<int>(weight)));
    }
    return weight;
  }
  int found() const { return found_; }

 private:
  TextInput& file_;
  const std::string& path_;
  std::vector<std::string>& warnings_;
  int number_ = 0;
  int found_ = 0;
};

// The two passes; their console texts end their lines as all do (scoring_run.cc).
const PassDescription kSystemPass = {
    .heading = "   Working on top systems:\n\r",
    .pointsLine = "     * Determining over points per system\n\r",
    .firstBulletin = nullptr,
    .otherFirstBulletin = nullptr,
    .scoreBulletin = "BBSSCORE.TXT",
    .networthBulletin = "BBSWORTH.TXT",
    .previousStandings = kSystemBulletin.plainFileName,
    .appendsMissingEntries = false,
    .readsSecondName = false,
    .layout = &kSystemBulletin,
};
const PassDescription kPlayerPass = {
    .heading = "\n\r   Working on top players:\n\r",
    .pointsLine = "     * Determining over points per player\n\r",
    .firstBulletin = nullptr,
    .otherFirstBulletin = nullptr,
    .scoreBulletin = "PLYSCORE.TXT",
    .networthBulletin = "PLYWORTH.TXT",
    .previousStandings = kPlayerBulletin.plainFileName,
    .appendsMissingEntries = true,
    .readsSecondName = true,
    .layout = &kPlayerBulletin,
};

}  // namespace

void resolveGameAndPasses(Settings& settings) {
  settings.game = &gameOf(settings.gameKind);
  const Game::FirstBulletins& first = firstCategoryBulletins(*settings.game, settings.gameKind);
  // The two kinds of first-category bulletin, by their names: game A has both.
  const Game::FirstBulletins& regions = kHollowKingdomsWar.regionsBulletins;
  const Game::FirstBulletins& other = std::string_view(first.systems) == regions.systems
                                          ? kHollowKingdomsWar.landBulletins
                                          : regions;
  settings.systems = kSystemPass;
  settings.systems.firstBulletin = first.systems;
  settings.systems.otherFirstBulletin = other.systems;
  settings.players = kPlayerPass;
  settings.players.firstBulletin = first.players;
  settings.players.otherFirstBulletin = other.players;
}

Configuration loadConfiguration(FileReader& reader, const Directory& from, const std::string& path,
                                bool superuser) {
  Configuration configuration;
  TextInput file(reader, kMostBytes);
  if (FileError error = file.open(from, path, &configuration.facts); error.failed()) {
    configuration.linkRefused = error.kind() == FileError::Kind::kPermissionDenied;
    configuration.status = fileFailure(
        formatText("Cannot open config file (%s)", shownOnConsole(path).c_str()), error);
    return configuration;
  }
  const FileFacts& facts = configuration.facts;
  if (superuser && !superuserMayRead({facts.owner, facts.writableByOthers, facts.directoryOwner})) {
    configuration.refused = true;
    return configuration;
  }
  Settings& settings = configuration.settings;
  LineReader lines(file, path, configuration.warnings);
  settings.dataDirectory = lines.text(kDataDirectoryLimit);
  settings.leagueId = lines.text(kLeagueIdLimit);
  settings.gameKind = lines.text(kGameKindLimit);
  settings.weights.firstCategory = lines.weight();
  settings.weights.score = lines.weight();
  settings.weights.networth = lines.weight();
  resolveGameAndPasses(settings);
  // The rest of a file that cannot be read is never taken for missing lines.
  if (file.failed()) {
    configuration.status = fileFailure(
        formatText("Cannot read config file (%s)", shownOnConsole(path).c_str()), file.readError());
  } else if (file.stoppedAtTheLimit() && facts.size > kMostBytes) {
    // Nothing of it is taken, so none of its lines is warned of.
    configuration.warnings.clear();
    configuration.status =
        fileFailure(formatText("Cannot open config file (%s)", shownOnConsole(path).c_str()),
                    FileError::refusal(FileError::Kind::kFileTooLarge));
  } else if (lines.found() < kLines) {
    configuration.warnings.push_back(
        formatText("Warning: %s has only %d of its 6 lines; the missing settings are empty or 0.\n",
                   shownOnConsole(path).c_str(), lines.found()));
  }
  return configuration;
}

}  // namespace kvscorer
