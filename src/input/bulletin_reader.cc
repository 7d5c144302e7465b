/*
 * Reports on the console what becomes of one bulletin: openGameBulletin announces the path and
 * tells whether a scan can start, and reportScanEnd turns the way that the scan ended into 0 or 1.
 */
#include "input/bulletin_reader.h"

namespace kvscorer {

bool openGameBulletin(RunContext& context, const std::string& path, TextInput& file) {
  context.console.out("     * Reading %s\n", path.c_str());
  if (!file.open(path).failed()) return true;
  context.console.err("Cannot open bulletin file (%s).\n", path.c_str());
  return false;
}

int reportScanEnd(RunContext& context, const std::string& path, ScanEnd end, LineOutcome refused) {
  switch (end) {
    case ScanEnd::kDone:
      return 0;
    case ScanEnd::kReadError:
      context.console.err("Cannot read bulletin file (%s).\n", path.c_str());
      return 1;
    case ScanEnd::kActionFailed:
      break;
  }
  // The outcome counts only here, after kActionFailed; the cases above return without looking at
  // it.
  if (refused == LineOutcome::kNotListed) {
    context.console.screen("\n   **** BBS not found, mismatch in score files ***\n");
  } else {
    context.console.err(kTooManyEntriesMessage, path.c_str());
  }
  return 1;
}

}  // namespace kvscorer
