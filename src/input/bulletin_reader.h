// Reading one of the game's bulletins from the data directory: the progress line, the open,
// the ranking-line scan with the reader's action, and the reader's failure messages. Shared
// by the system and the player readers.
#pragma once

#include <string>
#include <string_view>

#include "input/ranking_line.h"
#include "input/standings_table.h"
#include "run/run_context.h"

namespace kvscorer {

// What a reader's action made of one ranking line.
enum class LineOutcome {
  kTaken,
  kNotListed,  // a system bulletin names a system that the first bulletin did not list
  kTableFull,  // the line would list one entry more than the table holds
};

// Reads `fileName` with `action`, which takes a ranking line and returns a LineOutcome.
// 0 on success; 1 with the reader's message when the bulletin cannot be opened or read or
// an action refused a line.
template <typename Action>
int readGameBulletin(RunContext& context, const char* fileName, Action&& action);

// The parts of readGameBulletin that do not depend on the action.
bool openGameBulletin(RunContext& context, const std::string& path, TextInput& file);
int reportScanEnd(RunContext& context, const std::string& path, ScanEnd end, LineOutcome refused);

template <typename Action>
int readGameBulletin(RunContext& context, const char* fileName, Action&& action) {
  std::string path = filePath(context.settings.dataDirectory, fileName);
  TextInput file(context.fileSystem);
  if (!openGameBulletin(context, path, file)) return 1;
  LineOutcome outcome = LineOutcome::kTaken;
  ScanEnd end = rankingLineScan(file, [&](const LineBuffer& line) {
    outcome = action(line);
    return outcome == LineOutcome::kTaken;
  });
  return reportScanEnd(context, path, end, outcome);
}

}  // namespace kvscorer
