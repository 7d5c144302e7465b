/*
 * Writes the text of NIGHTS.TXT, one line a night with the date and both tables set apart by
 * kNightsSeparator.
 */
#include "output/nights_writer.h"

#include "common/shown_name.h"

namespace kvscorer {
namespace {

void writeTable(std::string& text, const NightOfTable& table) {
  text += table.startsSeason ? kSeasonStartsMark : kSeasonGoesOnMark;
  if (!table.leader) return;
  const ShownName name(*table.leader);
  const std::string_view shown = name.view();
  text += kLeaderMark;
  // For a name of blanks only the search gives npos, and npos + 1 is 0, so the leader is written
  // as empty.
  text += shown.substr(0, shown.find_last_not_of(' ') + 1);
}

}  // namespace

std::string nightsText(const std::vector<Night>& nights) {
  std::string text(kNightsVersionLine);
  text += '\n';
  for (const Night& night : nights) {
    text += nightDateText(night.date);
    text += kNightsSeparator;
    writeTable(text, night.systems);
    text += kNightsSeparator;
    writeTable(text, night.players);
    text += '\n';
  }
  return text;
}

}  // namespace kvscorer
