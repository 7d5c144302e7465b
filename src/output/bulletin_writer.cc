#include "output/bulletin_writer.h"

#include <algorithm>

#include "common/version.h"
#include "platform/file_path.h"
#include "scoring/category_points.h"
#include "text/text_format.h"

namespace kvscorer {

BulletinPaths bulletinPaths(const BulletinLayout& layout, const std::string& dataDirectory) {
  return {filePath(dataDirectory, layout.ansiFileName),
          filePath(dataDirectory, layout.plainFileName)};
}

std::vector<int> orderOfRows(const StandingsTable& table, std::int32_t totalPossibleScore) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(table.count));
  for (int index = 0; index < table.count; ++index) {
    std::int32_t total = table.records[index].totalPoints;
    if (total >= 1 && total <= totalPossibleScore) order.push_back(index);
  }
  // Equal totals keep table order: the bulletins have always listed them that way.
  std::stable_sort(order.begin(), order.end(), [&table](int left, int right) {
    return table.records[left].totalPoints > table.records[right].totalPoints;
  });
  return order;
}

namespace {

// A form that cannot be opened for writing: refused for itself, or by the directory in which
// its temporary file was to be made, which the message then names.
Status cannotOpen(const std::string& path, const FileError& error,
                  const std::string& failedDirectory) {
  if (failedDirectory.empty()) {
    return fileFailure(formatText("Cannot open %s for writing", path.c_str()), error);
  }
  return Status::error(formatText("Cannot open %s for writing: %s (directory %s).\n", path.c_str(),
                                  error.reason().c_str(), failedDirectory.c_str()));
}

}  // namespace

Status checkRankingBulletin(FileReplacer& replacer, const BulletinLayout& layout,
                            const Directory& directory, const Settings& settings,
                            const StandingsTable& table) {
  orderOfRows(table, totalPossibleScore(table.count, settings));
  for (const char* name : {layout.ansiFileName, layout.plainFileName}) {
    if (ReplacementCheck check = checkReplacement(replacer, directory, name);
        check.error.failed()) {
      return cannotOpen(shownPath(directory, name), check.error, check.directory);
    }
  }
  return Status();
}

namespace {

// What the sysop should know of a form with other hard links: they keep the previous
// bulletin, since the new one went in under the name alone.
void warnOfHardLinks(const std::string& path, const ReplacementFile& form,
                     std::vector<std::string>* warnings) {
  const KeptAttributes& kept = form.target().kept;
  if (!kept.previous || kept.names < 2) return;
  const unsigned long others = kept.names - 1;
  warnings->push_back(
      others == 1
          ? formatText("Warning: %s has 1 other name (a hard link); it keeps the previous "
                       "bulletin.\n",
                       path.c_str())
          : formatText("Warning: %s has %lu other names (hard links); they keep the previous "
                       "bulletin.\n",
                       path.c_str(), others));
}

}  // namespace

Status writeRankingBulletin(FileReplacer& replacer, Process& process, Clock& clock,
                            const BulletinLayout& layout, const Directory& directory,
                            const Game& game, const Settings& settings, const StandingsTable& table,
                            std::vector<std::string>* warnings) {
  const BulletinPaths paths = bulletinPaths(layout, directory.path);
  BulletinPair bulletin(replacer, process);
  auto cannotCreate = [](const std::string& path, const ReplacementFile& form) {
    return cannotOpen(path, form.error(), form.failedDirectory());
  };
  auto cannotWrite = [](const std::string& path, const ReplacementFile& form) {
    return fileFailure(formatText("Cannot write %s", path.c_str()), form.error());
  };
  if (!bulletin.ansi().create(directory, layout.ansiFileName)) {
    return cannotCreate(paths.ansi, bulletin.ansi());
  }
  if (!bulletin.plain().create(directory, layout.plainFileName)) {
    return cannotCreate(paths.plain, bulletin.plain());
  }

  bulletin.write<"\e[?7h\e[40m\e[2J\e[0;1mKelvaran Scorer %s \e[0mby Vozavor Zodod\n",
                 "Kelvaran Scorer %s by Vozavor Zodod\n">(kVersionText);
  layout.writeHeadings(bulletin, game, settings.leagueId.c_str());

  std::int32_t possible = totalPossibleScore(table.count, settings);
  std::vector<int> order = orderOfRows(table, possible);
  int overallRank = 0;
  for (std::size_t row = 0; row < order.size(); ++row) {
    const StandingRecord& entry = table.records[order[row]];
    if (row == 0 || entry.totalPoints != table.records[order[row - 1]].totalPoints) ++overallRank;
    layout.writeRow(bulletin, entry, overallRank);
  }

  // The date and time are read once, after the rows, so that the two forms carry the same.
  DateTime now = clock.now();
  // The ANSI footer has two hyphens before "total", the plain footer three, as the
  // bulletins have always had them.
  bulletin.write<
      "\n\e[5C\e[0mgenerated on %02d/%02d/%04d at %02d:%02d:%02d -- total possible score is %d\n",
      "\n     generated on %02d/%02d/%04d at %02d:%02d:%02d --- total possible score is %d\n">(
      now.month, now.day, now.year, now.hour, now.minute, now.second, static_cast<int>(possible));
  bulletin.write(game.legend, settings.firstCategoryWeight, settings.scoreWeight,
                 settings.networthWeight);

  if (!bulletin.ansi().finish()) return cannotWrite(paths.ansi, bulletin.ansi());
  if (!bulletin.plain().finish()) return cannotWrite(paths.plain, bulletin.plain());
  // The ANSI form goes into place first and the plain form, the state that the next run
  // reads, last; should the plain form fail, the previous ANSI form is put back.
  const PairResult pair = commitPair(replacer, process, bulletin.ansi(), bulletin.plain());
  switch (pair.outcome) {
    case PairOutcome::kInPlace:
      warnOfHardLinks(paths.ansi, bulletin.ansi(), warnings);
      warnOfHardLinks(paths.plain, bulletin.plain(), warnings);
      return Status();
    case PairOutcome::kLocked:
      return Status::error(formatText("Cannot lock %s: another process holds it.\n",
                                      bulletin.ansi().target().directoryPath.c_str()));
    case PairOutcome::kFirstFailed:
      return cannotWrite(paths.ansi, bulletin.ansi());
    case PairOutcome::kNotDurable:
      // The new pair is in place, but a power cut could still undo it.
      return fileFailure(formatText("Cannot write %s", paths.plain.c_str()), pair.durability);
    case PairOutcome::kSecondFailed:
      break;
  }
  Status failed = cannotWrite(paths.plain, bulletin.plain());
  if (!pair.restore.failed()) return failed;
  // The first form could not be put back as it was: the sysop must know what stands there.
  std::string message = failed.errorMessage();
  message +=
      pair.hadPrevious
          ? formatText("The previous %s could not be put back: %s. It is kept as %s.\n",
                       paths.ansi.c_str(), pair.restore.reason().c_str(), pair.keptCopy.c_str())
          : formatText("The new %s could not be removed: %s.\n", paths.ansi.c_str(),
                       pair.restore.reason().c_str());
  return Status::error(message);
}

}  // namespace kvscorer
