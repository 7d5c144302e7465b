#include "run/scoring_run.h"

#include <memory>
#include <optional>
#include <utility>

#include "common/banner.h"
#include "common/game.h"
#include "common/league_mark.h"
#include "common/shown_name.h"
#include "common/version.h"
#include "input/game_bulletins.h"
#include "input/previous_standings.h"
#include "output/bulletin_writer.h"
#include "output/standings_file.h"
#include "output/standings_html.h"
#include "output/standings_json.h"
#include "output/web_standings.h"
#include "platform/leftovers.h"
#include "run/command_line.h"
#include "run/configuration.h"
#include "run/night_archive.h"
#include "run/owner_switch.h"
#include "run/standings_guard.h"
#include "scoring/category_points.h"
#include "scoring/overall_ranking.h"
#include "text/shown_text.h"
#include "text/text_format.h"
#include "trust/configuration_trust.h"

namespace kvscorer {
namespace {

// The console texts end their lines in "\n\r": text written straight to a screen is not
// translated, so on a terminal the "\n" only moves the cursor down and the "\r" returns it to
// the first column. Away from a terminal the console drops every CR (platform/console.h).

// A file of the standings for the web that the command line asks for: its path as given, and
// whether it is the JSON file or the page.
struct WebFile {
  std::string path;
  bool json;
};

// The files of the standings, in the order in which they are written: the JSON file first.
std::vector<WebFile> webFilesOf(const CommandLine& commandLine) {
  std::vector<WebFile> files;
  if (!commandLine.jsonPath.empty()) files.push_back({commandLine.jsonPath, true});
  if (!commandLine.htmlPath.empty()) files.push_back({commandLine.htmlPath, false});
  return files;
}

int usageError(Console& console, const std::string& what) {
  console.err("kvscorer: %s\nTry 'kvscorer --help' for more information.\n",
              shownOnConsole(what).c_str());
  return 2;
}

// The rule by which a run of the superuser takes a configuration, after the refusal of one.
const char* const kSuperuserConfigurationRule =
    "A run as root takes a configuration only from root or the data directory's owner, in a "
    "directory of either, and only if no group or other user may write it.\n";

// Where the data directory that line 1 names could not be opened, what is wrong with it:
// the sysop mends line 1, rather than looking for a bulletin. "" where it was opened, or
// where the reason is another (the failure message gives it).
std::string lineOneHint(const std::string& configurationPath, const Directory& data) {
  if (data.handle != kNoDirectory || !data.error.failed()) return "";
  const char* what = data.error.notADirectory()      ? "is not a directory"
                     : data.error.missing()          ? "does not exist"
                     : data.error.permissionDenied() ? "the job's user may not open"
                                                     : nullptr;
  if (what == nullptr) return "";
  return formatText("Hint: line 1 of %s names %s, which %s.\n",
                    shownOnConsole(configurationPath).c_str(), shownOnConsole(data.path).c_str(),
                    what);
}

// Shows a failure as its step returned it: false, for the run to stop.
bool succeeded(Console& console, const Status& status) {
  if (status.ok()) return true;
  if (!status.screenMessage().empty()) {
    console.screenFailure("%s", status.screenMessage().c_str());
  }
  if (!status.errorMessage().empty()) console.err("%s", status.errorMessage().c_str());
  return false;
}

class Run {
 public:
  Run(Console& console, FileSystem& fileSystem, Clock& clock, const std::string& configurationPath,
      const Settings& settings, const Directory& dataDirectory, bool check, bool forTheWeb,
      NightArchive* archive = nullptr)
      : check_(check),
        forTheWeb_(forTheWeb || archive != nullptr),
        archive_(archive),
        actingUser_(fileSystem.actingUser()),
        configurationPath_(configurationPath),
        console_(console),
        fileSystem_(fileSystem),
        clock_(clock),
        settings_(settings),
        dataDirectory_(dataDirectory),
        table_(std::make_unique<StandingsTable>()) {}

  // One pass, in its steps: read, points, order, write. The previous plain form is read
  // before the new one replaces it: that is what makes each previous rank come from the run
  // before; or, where the game's bulletins are those of the run before, the plain form that
  // served it, which its state file keeps.
  bool pass(const PassDescription& pass) {
    // The player pass reuses the records of the system pass, from their start state; where the
    // web's standings keep the system pass's ranking, which refers to its table, it gets a
    // table of its own.
    if (passesStarted_++ > 0) {
      if (forTheWeb_) {
        keptTable_ = std::move(table_);
        table_ = std::make_unique<StandingsTable>();
      } else {
        clearTable(*table_);
      }
    }
    console_.setColour(kBrightWhite);
    console_.screen("%s", pass.heading);

    // Read.
    Digest bulletins;  // of what the readers take of the game's bulletins
    reading(pass.firstBulletin);
    const Status listed = readFirstBulletin(fileSystem_, dataDirectory_, pass, *table_, &bulletins);
    if (!succeeded(console_, listed)) {
      // A data directory that could not be opened fails at its first bulletin.
      if (const std::string hint = lineOneHint(configurationPath_, dataDirectory_); !hint.empty()) {
        console_.err("%s", hint.c_str());
      } else if (listed.missingFile()) {
        hintAtTheOtherFirstBulletin(pass);
      }
      return false;
    }
    if (table_->count == 0) {
      console_.warn("Warning: %s lists no entries.\n",
                    shownOnConsole(shownPath(dataDirectory_, pass.firstBulletin)).c_str());
    }
    reading(pass.scoreBulletin);
    if (!succeeded(console_, readCategoryRanks(fileSystem_, dataDirectory_, pass, Category::kScore,
                                               *table_, &bulletins))) {
      return false;
    }
    reading(pass.networthBulletin);
    if (!succeeded(console_, readCategoryRanks(fileSystem_, dataDirectory_, pass,
                                               Category::kNetworth, *table_, &bulletins))) {
      return false;
    }
    console_.out("     * Reading old %s\n", pass.previousStandings);
    const PreviousStandingsFiles previousFiles{pass.previousStandings, pass.layout->stateFileName,
                                               mostPlainFormBytes(*pass.layout)};
    PreviousStandings previous = readPreviousStandings(fileSystem_, dataDirectory_, previousFiles,
                                                       bulletins.value(), actingUser_);
    if (previous.status.ok() && !previous.matched && !check_) {
      // Another run may have been between its plain form's rename and its state file's.
      PairLock lock(fileSystem_, dataDirectory_, pass.layout->ansiFileName, lockWait_);
      previous = readPreviousStandings(fileSystem_, dataDirectory_, previousFiles,
                                       bulletins.value(), actingUser_);
    }
    if (!succeeded(console_, previous.status)) return false;
    applyPreviousStandings(previous.form.rows, *table_);

    // Points.
    console_.out("%s", pass.pointsLine);
    scoreEntries(*table_, settings_.weights);

    // Order.
    const Ranking ranking = rankEntries(*table_, settings_.weights);
    if (table_->count > 0 && ranking.possible < 1) {
      console_.warn("Warning: the total possible score is %d, so no entry is listed.\n",
                    static_cast<int>(ranking.possible));
    }
    const BulletinPaths paths = bulletinPaths(*pass.layout, dataDirectory_.path);
    // No rows where the previous bulletin lists entries comes of a first bulletin caught
    // while the game rewrites it, or of weights all 0, rather than of a new season: the new
    // bulletin would wipe the standings, and with them the ranks that the next run reads
    // back. A sysop who starts a new season empties the plain form.
    // It counts the rows of the plain form that the pass would replace, even on a rerun.
    if (const int previousRows = ranking.rows.empty() ? previous.standingRows() : 0;
        previousRows > 0) {
      const std::string plain = shownOnConsole(paths.plain);
      console_.err(
          "%s would list no entries, but the previous one lists %d: nothing of this pass is "
          "replaced.\nTo start a new season, empty %s.\n",
          plain.c_str(), previousRows, plain.c_str());
      return false;
    }

    // Write.
    const char* creating = check_ ? "     * Would create %s\n\r" : "     * Creating %s\n\r";
    console_.out(creating, shownOnConsole(paths.ansi).c_str());
    console_.out(creating, shownOnConsole(paths.plain).c_str());
    if (check_) {
      return succeeded(console_, checkRankingBulletin(fileSystem_, dataDirectory_, *pass.layout));
    }
    std::vector<std::string> warnings;
    const RankingBulletin bulletin{*pass.layout, *settings_.game, settings_.leagueId,
                                   settings_.weights, ranking};
    StateToKeep state{bulletins.value(), std::nullopt};
    if (previous.form.bytes) state.previous = *previous.form.bytes;
    BulletinBytes* copies = archive_ != nullptr ? &bulletins_.emplace_back() : nullptr;
    if (!succeeded(console_,
                   writeRankingBulletin(fileSystem_, fileSystem_, clock_, lockWait_, dataDirectory_,
                                        bulletin, &state, &warnings, &footer_, copies))) {
      return false;
    }
    for (const std::string& warning : warnings) console_.warn("%s", warning.c_str());
    if (forTheWeb_) {
      passes_.push_back(
          {ranking, static_cast<int>(previous.form.rows.size()), previous.form.generated});
    }
    return true;
  }

  // The standings for the web, after both pairs of bulletins are in place: from the rankings
  // of both passes and the instant of the player bulletin's footer, with each table's season
  // where the run keeps an archive of nights. None with --check.
  WebStandings webStandings() {
    WebStandings standings;
    if (check_ || !forTheWeb_) return standings;
    standings = webStandingsOf(*settings_.game, settings_.leagueId, settings_.weights, footer_,
                               passes_.at(0), passes_.at(1));
    if (archive_ != nullptr) {
      archive_->addSeason(standings, settings_.systems.layout->plainFileName,
                          settings_.players.layout->plainFileName);
    }
    return standings;
  }

  // The files of the standings: the JSON file, then the page, each in no place of `guarded`,
  // nor the page in the JSON file's. The first that fails ends the run; the bulletins stay
  // replaced.
  bool writeWebFiles(const Directory& here, const std::vector<WebFile>& files,
                     const WebStandings& standings, GuardedPlaces guarded) {
    if (files.empty()) return true;
    // The page links to the JSON file where both are written, and to the archive's index and
    // the night before where the archive lies beside it or below.
    PageLinks links;
    if (files.size() == 2) links.json = jsonLinkOf(files[1].path, files[0].path);
    if (archive_ != nullptr && !check_ && !files.back().json) {
      archive_->addLinksFrom(files.back().path, links);
    }
    const char* creating = check_ ? "     * Would create %s\n\r" : "     * Creating %s\n\r";
    for (const WebFile& file : files) {
      console_.out(creating, shownOnConsole(file.path).c_str());
      // The JSON file's bytes are the night's standings in the archive too.
      if (!check_ && file.json) json_ = standingsJson(standings);
      FilePlace place;
      Status written;
      if (check_) {
        written = checkStandingsFile(fileSystem_, here, file.path);
      } else if (file.json) {
        written =
            writeStandingsFile(fileSystem_, fileSystem_, here, file.path, json_, guarded, &place);
      } else {
        written = writeStandingsFile(fileSystem_, fileSystem_, here, file.path,
                                     standingsHtml(standings, links), guarded, &place);
      }
      if (!succeeded(console_, written)) return false;
      guarded.standings.push_back(place);
    }
    return true;
  }

  // Tonight's night in the archive, after the files of the standings: its bulletins as the
  // pairs wrote them, its standings and its page; then the archive's index. With --check,
  // whether they could be written, for the night of the clock's date.
  bool keepTheNight(const WebStandings& standings) {
    if (archive_ == nullptr) return true;
    std::vector<std::string> names;
    for (const BulletinLayout* layout : {settings_.systems.layout, settings_.players.layout}) {
      names.insert(names.end(), {layout->ansiFileName, layout->plainFileName});
    }
    if (check_) {
      const DateTime now = clock_.now();
      const NightDate date{now.year, now.month, now.day};
      console_.out("     * Would keep the night in %s\n\r",
                   shownOnConsole(archive_->nightPath(date)).c_str());
      return succeeded(console_, archive_->check(date, names));
    }
    console_.out("     * Keeping the night in %s\n\r",
                 shownOnConsole(archive_->nightPath()).c_str());
    std::vector<KeptBulletin> bulletins;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const BulletinBytes& pass = bulletins_.at(i / 2);
      bulletins.push_back({names[i], i % 2 == 0 ? &pass.ansi : &pass.plain});
    }
    return succeeded(console_,
                     archive_->keep(standings, bulletins, json_.empty() ? nullptr : &json_));
  }

  // The run's one wait for locks, for the archive's lock too.
  LockWait& lockWait() { return lockWait_; }

 private:
  // Where the first-category bulletin that line 3 picks is missing and the other one of the
  // pass is there, line 3 most likely names the other game or bulletin.
  void hintAtTheOtherFirstBulletin(const PassDescription& pass) {
    int handle;
    if (fileSystem_.open(dataDirectory_, pass.otherFirstBulletin, &handle).failed()) return;
    fileSystem_.close(handle);
    console_.err("Hint: line 3 of %s (%s) picks %s; %s is there.\n",
                 shownOnConsole(configurationPath_).c_str(), quotedName(settings_.gameKind).c_str(),
                 pass.firstBulletin, pass.otherFirstBulletin);
  }

  void reading(const std::string& fileName) {
    console_.out("     * Reading %s\n",
                 shownOnConsole(shownPath(dataDirectory_, fileName)).c_str());
  }

  bool check_;
  bool forTheWeb_;         // the files of the standings, or the archive, are asked for
  NightArchive* archive_;  // where the run keeps its night; nullptr for none
  long actingUser_;        // whom the state files must belong to
  const std::string& configurationPath_;
  Console& console_;
  FileSystem& fileSystem_;
  Clock& clock_;
  const Settings& settings_;
  const Directory& dataDirectory_;
  // The table is large for a stack frame; it lives as long as the run.
  std::unique_ptr<StandingsTable> table_;
  std::unique_ptr<StandingsTable> keptTable_;  // the system pass's, for the web's standings
  int passesStarted_ = 0;
  // The whole run waits at most this long for the locks of its directories, in all.
  LockWait lockWait_;
  // What the files of the standings are written from, where the run writes them: each pass
  // written, with what its previous standings listed, and the instant of the last bulletin's
  // footer.
  std::vector<PassStandings> passes_;
  DateTime footer_;
  // The bytes of each pass's bulletin as written, where the run keeps its night, and of the
  // JSON file, where it was written.
  std::vector<BulletinBytes> bulletins_;
  std::string json_;
};

// The files that a run replaces, whose dead runs' leftovers it removes before it creates
// anything: a disk that leftovers filled is cleared by the next run.
void removeDeadRunsLeftovers(FileSystem& fileSystem, const Directory& dataDirectory,
                             const Settings& settings, const Directory& here,
                             const std::vector<WebFile>& webFiles) {
  std::vector<ReplacementTarget> targets;
  auto add = [&](const Directory& directory, const std::string& name) {
    ReplacementTarget target;
    if (!fileSystem.findTarget(directory, name, &target).failed()) {
      targets.push_back(std::move(target));
    }
  };
  // A state file's leftovers are beside its own name, whatever stands there.
  Directory stateFiles = dataDirectory;
  stateFiles.links = LinkRule::kNone;
  for (const BulletinLayout* layout : {settings.systems.layout, settings.players.layout}) {
    for (const char* name : {layout->ansiFileName, layout->plainFileName}) add(dataDirectory, name);
    add(stateFiles, layout->stateFileName);
  }
  for (const WebFile& file : webFiles) add(here, file.path);
  removeLeftovers(fileSystem, fileSystem, targets);
  for (ReplacementTarget& target : targets) fileSystem.release(target);
}

// Closes the data directory when the run ends, however it ends.
class OpenedDirectory {
 public:
  explicit OpenedDirectory(FileReader& reader) : reader_(reader) {}
  ~OpenedDirectory() { reader_.closeDirectory(directory); }
  OpenedDirectory(const OpenedDirectory&) = delete;
  OpenedDirectory& operator=(const OpenedDirectory&) = delete;

  Directory directory;

 private:
  FileReader& reader_;
};

}  // namespace

int scoringRun(const std::vector<std::string>& arguments, Console& console, FileSystem& fileSystem,
               Clock& clock) {
  const CommandLine commandLine = parseCommandLine(arguments);
  if (commandLine.mode == Mode::kUsageError) return usageError(console, commandLine.usageError);
  if (commandLine.mode == Mode::kVersion) {
    console.out("kvscorer %s\n", kVersionText);
    return 0;
  }
  if (commandLine.mode == Mode::kHelp) {
    console.out("%s", kUsageText);
    return 0;
  }
  const bool check = commandLine.mode == Mode::kCheck;

  // A run of the superuser follows no link to its configuration but the superuser's own, and
  // judges the file before it reads any of it.
  const bool superuser = fileSystem.isSuperuser();
  const std::string& configurationPath = commandLine.configurationPath;
  const Directory configurationFrom =
      currentDirectory(superuser ? LinkRule::kSuperuser : LinkRule::kAny);
  Configuration configuration =
      loadConfiguration(fileSystem, configurationFrom, configurationPath, superuser);
  const Settings& settings = configuration.settings;
  // The data directory is opened once; every file of the league is reached through it.
  OpenedDirectory data(fileSystem);
  if (configuration.status.ok() && !configuration.refused && !settings.dataDirectory.empty()) {
    data.directory = fileSystem.openDirectory(currentDirectory(LinkRule::kAny),
                                              settings.dataDirectory, LinkRule::kDataDirectory);
  }
  // The files of the standings are found from the current directory.
  Directory here = currentDirectory(LinkRule::kActingUser);
  // A run of the superuser follows the links of the user that it will act as from here on,
  // so that what it finds before its switch is what it will replace after it.
  if (superuser && data.directory.handle != kNoDirectory) {
    data.directory.actingUser = here.actingUser = data.directory.owner;
  }
  const std::vector<WebFile> webFiles = webFilesOf(commandLine);
  // None of them may take a file of the league, the run's own output, or the other's place.
  GuardedPlaces guarded;
  std::vector<std::string> paths;
  paths.reserve(webFiles.size());
  for (const WebFile& file : webFiles) paths.push_back(file.path);
  if (!webFiles.empty() || !commandLine.archivePath.empty()) {
    guarded = guardedPlacesOf(fileSystem, fileSystem, configurationFrom, configurationPath,
                              data.directory);
  }
  if (!webFiles.empty()) {
    if (const std::string collision = standingsCollisionOf(fileSystem, here, paths, guarded);
        !collision.empty()) {
      return usageError(console, collision);
    }
  }
  // The archive of nights is opened once, from the current directory too; it is neither the
  // data directory nor where a file of the league or of the standings stands.
  std::optional<NightArchive> archive;
  if (!commandLine.archivePath.empty()) {
    archive.emplace(fileSystem);
    archive->open(here, commandLine.archivePath);
    if (archive->isTheDataDirectory(data.directory)) {
      return usageError(console, "'" + commandLine.archivePath +
                                     "' is the league's data directory, not a place for its "
                                     "archive");
    }
    if (const std::string collision = archiveCollisionOf(
            fileSystem, here, commandLine.archivePath, NightArchive::fileNames(),
            archive->filePlaces(), commandLine.jsonPath, commandLine.htmlPath, guarded);
        !collision.empty()) {
      return usageError(console, collision);
    }
  }

  console.clearScreen();
  console.setColour(kBrightWhite);
  console.screen(kConsoleBannerName.text, kVersionText);
  console.setColour(kLightGrey);
  console.out("%s", kConsoleBannerMaker.text);

  const std::string shownConfigurationPath = shownOnConsole(configurationPath);
  if (!configuration.status.ok()) {
    for (const std::string& warning : configuration.warnings) console.warn("%s", warning.c_str());
    succeeded(console, configuration.status);
    if (superuser && configuration.linkRefused) console.err("%s", kSuperuserConfigurationRule);
    return 1;
  }
  const long dataOwner = data.directory.handle != kNoDirectory ? data.directory.owner : -1;
  if (superuser &&
      (configuration.refused || !superuserMayTake(configuration.facts.owner, dataOwner))) {
    console.err("Cannot open config file (%s): Permission denied.\n",
                shownConfigurationPath.c_str());
    // Only the match with the data directory's owner needs the directory: where it could not
    // be opened, line 1 is what to mend. A configuration refused before it was read names no
    // directory.
    const std::string hint = !configuration.refused && configuration.facts.owner != kSuperuser
                                 ? lineOneHint(configurationPath, data.directory)
                                 : std::string();
    console.err("%s", hint.empty() ? kSuperuserConfigurationRule : hint.c_str());
    return 1;
  }
  for (const std::string& warning : configuration.warnings) console.warn("%s", warning.c_str());
  if (settings.dataDirectory.empty()) {
    console.err("Line 1 of %s names no data directory.\n", shownConfigurationPath.c_str());
    return 1;
  }
  if (superuser) {
    bool staysSuperuser = true;
    if (!succeeded(console,
                   actAsOwnerOf(fileSystem, data.directory, shownOnConsole(settings.dataDirectory),
                                &staysSuperuser))) {
      return 1;
    }
    // What it writes beyond the data directory must then lie on the superuser's own way.
    here.superusersWayOnly = staysSuperuser;
    if (archive && staysSuperuser) archive->keepToTheSuperusersWay();
  }
  console.out("   Determining scores for ");
  console.setColour(kYellow);
  // The league id as the bulletins show it, which ends at a NUL.
  console.screen(settings.game->leagueTitle,
                 shownOnConsole(std::string_view(settings.leagueId.c_str())).c_str());

  Run run(console, fileSystem, clock, configurationPath, settings, data.directory, check,
          !webFiles.empty(), archive ? &*archive : nullptr);
  // The archive and its league's mark before the first pair, so that a wrong one replaces
  // nothing.
  if (archive) {
    std::vector<std::string> warnings;
    const LeagueMark league{settings.game->name, webText(ShownName(settings.leagueId).view())};
    if (!succeeded(console, archive->prepare(league, check, run.lockWait(), &warnings))) return 1;
    for (const std::string& warning : warnings) console.warn("%s", warning.c_str());
  }
  if (!check && data.directory.handle != kNoDirectory) {
    removeDeadRunsLeftovers(fileSystem, data.directory, settings, here, webFiles);
  }
  for (const PassDescription* pass : {&settings.systems, &settings.players}) {
    if (!run.pass(*pass)) return 1;
  }
  const WebStandings standings = run.webStandings();
  if (!run.writeWebFiles(here, webFiles, standings, std::move(guarded))) return 1;
  if (!run.keepTheNight(standings)) return 1;
  if (check) console.out("Nothing was written.\n");
  return 0;
}

}  // namespace kvscorer
