#include "input/previous_standings.h"

#include "input/name_index.h"
#include "input/ranking_line.h"
#include "platform/text_input.h"
#include "text/text_format.h"

namespace kvscorer {

PreviousStandingsRead readPreviousStandings(FileReader& reader, const Directory& directory,
                                            const std::string& name, StandingsTable& table) {
  const std::string path = shownPath(directory, name);
  auto cannotRead = [&](const FileError& cause) {
    return PreviousStandingsRead{
        fileFailure(formatText("Cannot read bulletin file (%s)", path.c_str()), cause)};
  };
  TextInput file(reader);
  if (FileError error = file.open(directory, name); error.failed()) {
    return error.missing() || error.isDirectory() ? PreviousStandingsRead{} : cannotRead(error);
  }
  NameIndex entries(table, NameKey::kShownForm);
  int rankingLines = 0;
  ScanEnd end = rankingLineScan(file, [&](const LineBuffer& line) {
    ++rankingLines;
    int index = entries.find(nameOfLine(line));
    if (index >= 0) table.records[index].previousRank = rankOfLine(line);
    return true;
  });
  if (end == ScanEnd::kReadError) return cannotRead(file.readError());
  return {Status(), rankingLines};
}

}  // namespace kvscorer
