#include "output/bulletin_writer.h"

#include <algorithm>
#include <cstdint>

#include "platform/file_system.h"
#include "run/run_context.h"
#include "run/scoring_run.h"
#include "scoring/category_points.h"

namespace kvscorer {
namespace {

int cannotWrite(RunContext& context, const std::string& path) {
  context.console.err("Cannot write %s.\n", path.c_str());
  return 1;
}

}  // namespace

int orderOfRows(const StandingsTable& table, int entryCount, std::int32_t totalPossibleScore,
                int (&order)[kTableCapacity]) {
  // Equal totals keep table order: the bulletins have always listed them that way. A radix
  // sort of the totals, turned downwards, a byte at a time from the lowest keeps that order.
  // The totals are gathered once, by entry, out of the much larger records.
  std::uint32_t downwardTotals[kTableCapacity];
  int listed = 0;
  for (int index = 0; index < entryCount; ++index) {
    std::int32_t total = table.records[index].totalPoints;
    if (total >= 1 && total <= totalPossibleScore) {
      downwardTotals[index] = static_cast<std::uint32_t>(INT32_MAX - total);
      order[listed++] = index;
    }
  }
  int spare[kTableCapacity];
  int* entries = order;
  int* sorted = spare;
  for (int shift = 0; shift < 32 && listed > 1; shift += 8) {
    int start[257] = {};
    for (int row = 0; row < listed; ++row)
      ++start[(downwardTotals[entries[row]] >> shift & 0xFF) + 1];
    if (start[(downwardTotals[entries[0]] >> shift & 0xFF) + 1] == listed)
      continue;  // one byte value
    for (int byte = 0; byte < 256; ++byte) start[byte + 1] += start[byte];
    for (int row = 0; row < listed; ++row) {
      sorted[start[downwardTotals[entries[row]] >> shift & 0xFF]++] = entries[row];
    }
    std::swap(entries, sorted);
  }
  if (entries != order) std::copy(entries, entries + listed, order);
  return listed;
}

int writeRankingBulletin(RunContext& context, const BulletinLayout& layout, int entryCount) {
  const Settings& settings = context.settings;
  std::string ansiPath = filePath(settings.dataDirectory, layout.ansiFileName);
  std::string plainPath = filePath(settings.dataDirectory, layout.plainFileName);
  context.console.out("     * Creating %s\n\r", ansiPath.c_str());
  context.console.out("     * Creating %s\n\r", plainPath.c_str());

  BulletinPair bulletin(context.fileSystem);
  if (!bulletin.ansi().create(ansiPath)) {
    context.console.err("Cannot open %s for writing.\n", ansiPath.c_str());
    return 1;
  }
  if (!bulletin.plain().create(plainPath)) {
    context.console.err("Cannot open %s for writing.\n", plainPath.c_str());
    return 1;
  }

  bool gameA = isGameA(settings);
  bulletin.write<"\e[?7h\e[40m\e[2J\e[0;1mKelvaran Scorer %s \e[0mby Vozavor Zodod\n",
                 "Kelvaran Scorer %s by Vozavor Zodod\n">(kVersionText);
  layout.writeHeadings(bulletin, gameA, settings.leagueId.c_str());

  std::int32_t possible = totalPossibleScore(entryCount, settings);
  int order[kTableCapacity];
  int listed = orderOfRows(context.table, entryCount, possible, order);
  int overallRank = 0;
  for (int row = 0; row < listed; ++row) {
    const StandingRecord& entry = context.table.records[order[row]];
    // Dense ranking: equal totals share a number, the next lower total gets the next one.
    if (row == 0 || entry.totalPoints != context.table.records[order[row - 1]].totalPoints) {
      ++overallRank;
    }
    layout.writeRow(bulletin, entry, overallRank);
  }

  DateTime now = context.clock.now();
  bulletin.write<
      "\n\e[5C\e[0mgenerated on %02d/%02d/%04d at %02d:%02d:%02d -- total possible score is %d\n",
      "\n     generated on %02d/%02d/%04d at %02d:%02d:%02d --- total possible score is %d\n">(
      now.month, now.day, now.year, now.hour, now.minute, now.second, static_cast<int>(possible));
  int first = settings.firstCategoryWeight;
  int score = settings.scoreWeight;
  int networth = settings.networthWeight;
  if (gameA) {
    bulletin.write<
        "\e[5C\e[0m %2d points for regions  %2d points for score  %2d points for networth\n\n",
        "     %2d points for regions  %2d points for score  %2d points for networth\n\n">(
        first, score, networth);
  } else {
    bulletin
        .write<"\e[5C\e[0m %2d points for land  %2d points for score  %2d points for networth\n\n",
               "      %2d points for land  %2d points for score  %2d points for networth\n\n">(
            first, score, networth);
  }

  if (!bulletin.ansi().finish()) return cannotWrite(context, ansiPath);
  if (!bulletin.plain().finish()) return cannotWrite(context, plainPath);
  // The ANSI form goes into place first and the plain form, the state that the next run
  // reads, last; should the plain form fail, the previous ANSI form is put back.
  switch (commitPair(context.fileSystem, bulletin.ansi(), bulletin.plain())) {
    case PairOutcome::kInPlace:
      break;
    case PairOutcome::kFirstFailed:
      return cannotWrite(context, ansiPath);
    case PairOutcome::kSecondFailed:
      return cannotWrite(context, plainPath);
  }
  return 0;
}

}  // namespace kvscorer
