#include "run/night_archive.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "common/shown_name.h"
#include "input/nights_reader.h"
#include "input/previous_standings.h"
#include "output/nights_html.h"
#include "output/nights_json.h"
#include "output/nights_writer.h"
#include "output/standings_json.h"
#include "output/write_failures.h"
#include "platform/file_path.h"
#include "platform/leftovers.h"
#include "platform/replacement_file.h"
#include "scoring/season_trend.h"
#include "text/shown_text.h"
#include "text/text_format.h"
#include "trust/acting_user.h"
#include "trust/archive_trust.h"

namespace kvscorer {
namespace {

// "Cannot open archive (PATH): REASON."
Status cannotOpenArchive(const std::string& path, const std::string& reason) {
  return Status::error(
      formatText("Cannot open archive (%s): %s.\n", shownOnConsole(path).c_str(), reason.c_str()));
}

Status cannotKeepTheNight(const std::string& nightPath) {
  return Status::error(formatText(
      "Cannot keep the night in %s: it is not a directory of the job's user that only that user "
      "may write.\n",
      shownOnConsole(nightPath).c_str()));
}

// The whole of the small file `name` of `directory`, judged by its size before any byte of it is
// read: no more than `most` bytes.
FileError readSmallFile(FileReader& reader, const Directory& directory, const std::string& name,
                        std::uint64_t most, std::string* text) {
  text->clear();
  int handle;
  FileFacts facts;
  if (FileError error = reader.open(directory, name, &handle, &facts); error.failed()) {
    return error;
  }
  FileError error;
  if (facts.size > most) {
    error = FileError::refusal(FileError::Kind::kFileTooLarge);
  } else {
    text->resize(static_cast<std::size_t>(facts.size));
    std::size_t taken = 0;
    while (taken < text->size()) {
      std::size_t count = 0;
      error = reader.read(handle, text->data() + taken, text->size() - taken, &count);
      if (error.interrupted()) continue;
      if (error.failed() || count == 0) break;
      taken += count;
    }
    text->resize(taken);  // a file that shrank ends where it ends now
  }
  reader.close(handle);
  return error;
}

// A table's leader, as the index keeps it: the first row's shown name without its trailing
// blanks; none where the table listed nobody.
NightOfTable nightOfTable(const WebTable& table) {
  NightOfTable night;
  night.startsSeason = table.previousListed == 0;
  if (!table.rows.empty()) {
    const std::string& name = table.rows.front().name;
    night.leader = name.substr(0, name.find_last_not_of(' ') + 1);
  }
  return night;
}

// "Warning: line 3 of DIR/NIGHTS.TXT holds no night of the archive; it is dropped.", or of
// several lines.
std::string droppedLinesWarning(const std::string& path, const std::vector<int>& lines) {
  std::string numbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) numbers += i + 1 == lines.size() ? " and " : ", ";
    numbers += std::to_string(lines[i]);
  }
  const bool one = lines.size() == 1;
  return formatText("Warning: %s %s of %s %s no night of the archive; %s dropped.\n",
                    one ? "line" : "lines", numbers.c_str(), shownOnConsole(path).c_str(),
                    one ? "holds" : "hold", one ? "it is" : "they are");
}

// A file of the archive being written: its name and its bytes.
struct ArchivedFile {
  const char* name;
  const std::string* bytes;
};

// Writes `files` into `directory`, each whole or not at all: all to temporary files first, each
// made durable, then renamed into place in their order, and the directory synced once.
Status writeFiles(FileReplacer& replacer, Process& process, const Directory& directory,
                  const std::vector<ArchivedFile>& files) {
  std::vector<std::unique_ptr<ReplacementFile>> replacements;
  std::vector<ReplacementFile*> inOrder;
  for (const ArchivedFile& file : files) {
    const std::string path = shownPath(directory, file.name);
    auto replacement = std::make_unique<ReplacementFile>(replacer, process);
    if (!replacement->create(directory, file.name)) {
      return cannotOpenForWriting(path, replacement->error(), replacement->failedDirectory());
    }
    replacement->write(*file.bytes);
    if (!replacement->finish()) return cannotWrite(path, replacement->error());
    inOrder.push_back(replacement.get());
    replacements.push_back(std::move(replacement));
  }
  const PairResult result = commitTogether(replacer, process, inOrder);
  if (result.outcome == PairOutcome::kNotDurable) {
    return cannotWrite(directory.path, result.durability);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (inOrder[i]->error().failed()) {
      return cannotWrite(shownPath(directory, files[i].name), inOrder[i]->error());
    }
  }
  return Status();
}

// Removes the leftovers of dead runs beside `names` in `directory`.
void removeLeftoversOf(FileSystem& fileSystem, const Directory& directory,
                       const std::vector<std::string>& names) {
  std::vector<ReplacementTarget> targets;
  for (const std::string& name : names) {
    ReplacementTarget target;
    if (!fileSystem.findTarget(directory, name, &target).failed()) {
      targets.push_back(std::move(target));
    }
  }
  removeLeftovers(fileSystem, fileSystem, targets);
  for (ReplacementTarget& target : targets) fileSystem.release(target);
}

}  // namespace

NightArchive::~NightArchive() {
  fileSystem_.unlock(lock_);
  fileSystem_.closeDirectory(directory_);
}

void NightArchive::open(const Directory& from, const std::string& path) {
  directory_ = fileSystem_.openDirectory(from, path, from.links);
  // Its own files follow no link, and are the acting user's alone.
  directory_.links = LinkRule::kNone;
  directory_.ownFilesOnly = true;
}

bool NightArchive::isTheDataDirectory(const Directory& data) {
  if (directory_.handle == kNoDirectory || data.handle == kNoDirectory) return false;
  const FilePlace archive = fileSystem_.locate(directory_, ".");
  return archive.file.exists && archive.file == fileSystem_.locate(data, ".").file;
}

std::vector<std::string> NightArchive::fileNames() {
  return {kLeagueMarkName, kNightsName, kIndexPageName, kIndexJsonName, kLockFileName};
}

std::vector<FilePlace> NightArchive::filePlaces() {
  std::vector<FilePlace> places;
  for (const std::string& name : fileNames()) {
    places.push_back(directory_.handle == kNoDirectory ? FilePlace()
                                                       : fileSystem_.locate(directory_, name));
  }
  return places;
}

Status NightArchive::prepare(const LeagueMark& league, bool check, LockWait& lockWait,
                             std::vector<std::string>* warnings) {
  league_ = league;
  if (directory_.handle == kNoDirectory) {
    return cannotOpenArchive(directory_.path, directory_.error.reason());
  }
  if (directory_.superusersWayOnly) {
    if (const long owner = foreignOwnerOf(directory_.way); owner >= 0) {
      return fileFailure(
          formatText("Cannot act as the owner of %s", shownOnConsole(directory_.path).c_str()),
          FileError::foreignWay(owner));
    }
  }
  // DIR must take new files: the index is replaced in it whatever else stands there.
  const std::string indexPath = shownPath(directory_, kNightsName);
  {
    ReplacementTarget index;
    FileError error = fileSystem_.findTarget(directory_, kNightsName, &index);
    std::string failedDirectory = index.failedDirectory;
    if (!error.failed() && (error = fileSystem_.checkCreatable(index)).failed()) {
      failedDirectory = index.directoryPath;
    }
    if (!error.failed() && !check) {
      error = fileSystem_.lock(index, lockWait, &lock_);
      // Without a lock (a share whose lock file cannot be made), the files are still replaced
      // one by one, each whole: only a lock that another process holds stops the run.
      if (error.lockHeld()) {
        fileSystem_.release(index);
        return cannotLock(directory_.path);
      }
      error = {};
    }
    fileSystem_.release(index);
    if (error.failed()) return cannotOpenForWriting(indexPath, error, failedDirectory);
  }
  if (!check) {
    removeLeftoversOf(fileSystem_, directory_,
                      {kLeagueMarkName, kNightsName, kIndexPageName, kIndexJsonName});
  }

  // The league's mark: this league's, or made now for it.
  const std::string markPath = shownPath(directory_, kLeagueMarkName);
  std::string mark;
  FileError error =
      readSmallFile(fileSystem_, directory_, kLeagueMarkName, kMostLeagueMarkBytes, &mark);
  if (error.missing()) {
    if (!check) {
      ReplacementFile made(fileSystem_, fileSystem_);
      if (!made.create(directory_, kLeagueMarkName)) {
        return cannotOpenForWriting(markPath, made.error(), made.failedDirectory());
      }
      made.write(leagueMarkText(league));
      if (!made.finish() || !made.commitNew()) return cannotWrite(markPath, made.error());
    }
  } else if (error.failed()) {
    return cannotOpenArchive(markPath, error.reason());
  } else if (const LeagueMark other = leagueMarkOf(mark); other != league) {
    return Status::error(
        formatText("Cannot keep the night in %s: it is the archive of %s League %s.\n",
                   shownOnConsole(directory_.path).c_str(), shownOnConsole(other.game).c_str(),
                   shownOnConsole(other.league).c_str()));
  }

  // The index, read once.
  std::string text;
  error = readSmallFile(fileSystem_, directory_, kNightsName, kMostNightsBytes, &text);
  if (error.failed() && !error.missing()) return cannotOpenArchive(indexPath, error.reason());
  NightsRead read = readNights(text);
  if (read.form == NightsRead::Form::kUnknown) {
    // A later version's index, which this one must not write over.
    return cannotOpenArchive(indexPath, formatText("its first line is not \"%s\"",
                                                   std::string(kNightsVersionLine).c_str()));
  }
  if (!read.droppedLines.empty()) {
    warnings->push_back(droppedLinesWarning(indexPath, read.droppedLines));
  }
  nights_ = std::move(read.nights);
  return Status();
}

void NightArchive::addSeason(WebStandings& standings, const std::string& systemsPlainForm,
                             const std::string& playersPlainForm) {
  const DateTime& generated = standings.generated;
  tonight_.date = {generated.year, generated.month, generated.day};
  tonight_.systems = nightOfTable(standings.systems);
  tonight_.players = nightOfTable(standings.players);

  // The nights whose directories still stand, each opened once, as it stands: of those before
  // tonight, the latest of the season's chart stay open, since every night of a season lies
  // among them.
  const long actingUser = fileSystem_.actingUser();
  std::vector<Night> standing;
  std::deque<StandingNight> recent;
  for (const Night& night : nights_) {
    if (night.date == tonight_.date) continue;  // tonight's night takes its place
    FileFacts facts;
    Directory directory =
        fileSystem_.openSubdirectory(directory_, nightDateText(night.date), &facts);
    if (directory.handle == kNoDirectory ||
        !nightStands({true, facts.owner, actingUser, facts.writableByOthers})) {
      fileSystem_.closeDirectory(directory);
      continue;
    }
    standing.push_back(night);
    if (night.date > tonight_.date) {
      fileSystem_.closeDirectory(directory);
      continue;
    }
    recent.push_back({night.date, std::move(directory)});
    if (recent.size() > kSeasonChartNights) {
      fileSystem_.closeDirectory(recent.front().directory);
      recent.pop_front();
    }
  }
  previous_.reset();
  if (!recent.empty()) previous_ = recent.back().date;
  nights_ = withNight(std::move(standing), tonight_);

  readSeason(standings.systems, &Night::systems, systemsPlainForm, recent);
  readSeason(standings.players, &Night::players, playersPlainForm, recent);
  for (StandingNight& night : recent) fileSystem_.closeDirectory(night.directory);
}

void NightArchive::readSeason(WebTable& table, TableOfNight ofTable, const std::string& plainForm,
                              const std::deque<StandingNight>& recent) {
  std::vector<ListedRank> tonight;
  tonight.reserve(table.rows.size());
  for (const WebRow& row : table.rows) tonight.push_back({row.rank, row.name});
  TrendBuilder trend(tonight);
  const std::vector<NightDate> season =
      seasonNights(nights_, ofTable, tonight_.date, kSeasonChartNights);
  auto night = recent.begin();
  for (const NightDate& date : season) {
    if (date == tonight_.date) break;
    while (night != recent.end() && night->date < date) ++night;
    if (night == recent.end() || night->date != date) continue;
    trend.beginNight(date);
    // A plain form that cannot be read to its end, that stands not or not as the acting user's
    // alone, or that has no footer (it is no whole form of a night), takes the night off.
    const PlainForm form = readPlainForm(fileSystem_, night->directory, plainForm);
    if (!form.status.ok() || !form.generated) {
      trend.dropNight();
      continue;
    }
    for (const PlainFormRow& row : form.rows) {
      trend.addRow(row.rank, ShownName(row.name.view()).view());
    }
  }
  TableTrend result = trend.finish(tonight_.date);
  table.season = WebSeason{std::move(result.nights), std::move(result.ranks)};
}

void NightArchive::addLinksFrom(const std::string& pagePath, PageLinks& links) const {
  links.archiveIndex = jsonLinkOf(pagePath, filePath(directory_.path, kIndexPageName));
  if (links.archiveIndex.empty() || !previous_) return;
  links.previousNight = jsonLinkOf(pagePath, filePath(nightPath(*previous_), kNightPageName));
}

std::string NightArchive::nightPath() const {
  return nightPath(tonight_.date);
}

std::string NightArchive::nightPath(const NightDate& date) const {
  return shownPath(directory_, nightDateText(date));
}

Status NightArchive::keep(const WebStandings& standings, const std::vector<KeptBulletin>& bulletins,
                          const std::string* json) {
  const std::string name = nightDateText(tonight_.date);
  const std::string path = nightPath();
  // Made as the acting user, or standing already; either way, used only as it stands now.
  if (FileError made = fileSystem_.makeDirectory(directory_, name);
      made.failed() && !made.nameTaken()) {
    return cannotOpenForWriting(path, made, directory_.path);
  }
  FileFacts facts;
  Directory night = fileSystem_.openSubdirectory(directory_, name, &facts);
  const bool usable =
      night.handle != kNoDirectory &&
      nightMayBeKeptIn({true, facts.owner, fileSystem_.actingUser(), facts.writableByOthers});
  Status written =
      usable ? writeNight(night, standings, bulletins, json) : cannotKeepTheNight(path);
  fileSystem_.closeDirectory(night);
  if (!written.ok()) return written;
  return writeIndex(standings);
}

Status NightArchive::writeNight(const Directory& night, const WebStandings& standings,
                                const std::vector<KeptBulletin>& bulletins,
                                const std::string* json) {
  PageLinks links;
  links.json = kNightStandingsName;
  links.archiveIndex = std::string("../") + kIndexPageName;
  if (previous_) links.previousNight = "../" + nightPagePath(*previous_);
  const std::string ownJson = json == nullptr ? standingsJson(standings) : std::string();
  const std::string page = standingsHtml(standings, links, PageForm::kArchivedNight);
  std::vector<ArchivedFile> files;
  std::vector<std::string> names;
  for (const KeptBulletin& bulletin : bulletins) {
    files.push_back({bulletin.name.c_str(), bulletin.bytes});
    names.push_back(bulletin.name);
  }
  files.push_back({kNightStandingsName, json == nullptr ? &ownJson : json});
  files.push_back({kNightPageName, &page});
  names.insert(names.end(), {kNightStandingsName, kNightPageName});
  removeLeftoversOf(fileSystem_, night, names);
  return writeFiles(fileSystem_, fileSystem_, night, files);
}

Status NightArchive::writeIndex(const WebStandings& standings) {
  const std::string json = nightsJson(standings.game, standings.leagueId, nights_);
  const std::string page = nightsHtml(standings.game, standings.leagueId, nights_);
  const std::string text = nightsText(nights_);
  // The text that the next run reads goes into place last.
  return writeFiles(fileSystem_, fileSystem_, directory_,
                    {{kIndexJsonName, &json}, {kIndexPageName, &page}, {kNightsName, &text}});
}

Status NightArchive::check(const NightDate& date, const std::vector<std::string>& bulletinNames) {
  const std::string name = nightDateText(date);
  const std::string path = nightPath(date);
  std::vector<std::string> names = bulletinNames;
  names.insert(names.end(), {kNightStandingsName, kNightPageName});
  FileFacts facts;
  Directory night = fileSystem_.openSubdirectory(directory_, name, &facts);
  Status checked;
  if (night.handle != kNoDirectory) {
    if (!nightMayBeKeptIn({true, facts.owner, fileSystem_.actingUser(), facts.writableByOthers})) {
      checked = cannotKeepTheNight(path);
    }
    for (std::size_t i = 0; i < names.size() && checked.ok(); ++i) {
      if (ReplacementCheck replacement = checkReplacement(fileSystem_, night, names[i]);
          replacement.error.failed()) {
        checked = cannotOpenForWriting(shownPath(night, names[i]), replacement.error,
                                       replacement.directory);
      }
    }
  } else if (!night.error.missing() || night.error.notADirectory()) {
    checked = cannotKeepTheNight(path);  // a link, or no directory, where it would be made
  }
  fileSystem_.closeDirectory(night);
  for (const char* index : {kIndexJsonName, kIndexPageName}) {
    if (!checked.ok()) break;
    if (ReplacementCheck replacement = checkReplacement(fileSystem_, directory_, index);
        replacement.error.failed()) {
      checked = cannotOpenForWriting(shownPath(directory_, index), replacement.error,
                                     replacement.directory);
    }
  }
  return checked;
}

}  // namespace kvscorer
