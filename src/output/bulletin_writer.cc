#include "output/bulletin_writer.h"

#include <algorithm>

#include "common/version.h"
#include "platform/text_format.h"
#include "scoring/category_points.h"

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

Status checkRankingBulletin(FileSystem& fileSystem, const BulletinPaths& paths,
                            const Settings& settings, const StandingsTable& table) {
  orderOfRows(table, totalPossibleScore(table.count, settings));
  for (const std::string* path : {&paths.ansi, &paths.plain}) {
    if (FileError error = checkReplacement(fileSystem, *path); error.failed()) {
      return Status::error(formatText("Cannot open %s for writing", path->c_str()), error);
    }
  }
  return Status();
}

Status writeRankingBulletin(FileSystem& fileSystem, Clock& clock, const BulletinLayout& layout,
                            const BulletinPaths& paths, const Game& game, const Settings& settings,
                            const StandingsTable& table) {
  BulletinPair bulletin(fileSystem);
  auto cannotOpen = [](const std::string& path, const ReplacementFile& form) {
    return Status::error(formatText("Cannot open %s for writing", path.c_str()), form.error());
  };
  auto cannotWrite = [](const std::string& path, const ReplacementFile& form) {
    return Status::error(formatText("Cannot write %s", path.c_str()), form.error());
  };
  if (!bulletin.ansi().create(paths.ansi)) return cannotOpen(paths.ansi, bulletin.ansi());
  if (!bulletin.plain().create(paths.plain)) return cannotOpen(paths.plain, bulletin.plain());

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
  switch (commitPair(fileSystem, bulletin.ansi(), bulletin.plain())) {
    case PairOutcome::kInPlace:
      return Status();
    case PairOutcome::kFirstFailed:
      return cannotWrite(paths.ansi, bulletin.ansi());
    case PairOutcome::kSecondFailed:
      break;
  }
  return cannotWrite(paths.plain, bulletin.plain());
}

}  // namespace kvscorer
