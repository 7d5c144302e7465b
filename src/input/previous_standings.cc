#include "input/previous_standings.h"

#include "input/name_index.h"
#include "input/ranking_line.h"
#include "platform/text_format.h"
#include "platform/text_input.h"

namespace kvscorer {

Status readPreviousStandings(FileReader& reader, const Directory& directory,
                             const std::string& name, StandingsTable& table) {
  const std::string path = shownPath(directory, name);
  auto cannotRead = [&](const FileError& cause) {
    return Status::error(formatText("Cannot read bulletin file (%s)", path.c_str()), cause);
  };
  TextInput file(reader);
  if (FileError error = file.open(directory, name); error.failed()) {
    return error.missing() || error.isDirectory() ? Status() : cannotRead(error);
  }
  NameIndex entries(table, kShownNameLength);
  ScanEnd end = rankingLineScan(file, [&](const LineBuffer& line) {
    int index = entries.find(nameOfLine(line));
    if (index >= 0) table.records[index].previousRank = rankOfLine(line);
    return true;
  });
  return end == ScanEnd::kReadError ? cannotRead(file.readError()) : Status();
}

}  // namespace kvscorer
