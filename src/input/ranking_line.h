// Ranking lines and the ranking-line scan, the one procedure by which every bulletin reader
// takes its lines.
//
// A ranking line begins with "(", holds its rank in columns 1 to 4 and its name in columns
// 6 to 33 (counted from 0), and in the game's player bulletins the player's BBS name from
// column 51. The scan skips the leading lines of a bulletin, then hands the block of
// ranking lines that follows, one by one, to the reader's action; the first line that is
// not a ranking line ends the block.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/digest.h"
#include "common/status.h"
#include "platform/directory.h"
#include "platform/file_reader.h"
#include "platform/text_input.h"

namespace kvscorer {

// The line last read: at most 79 characters and a terminator; a line end, if any, is its last
// character. The bulletins were written for an 80-column screen, and a longer line is read as
// pieces of 79 that each count as a line.
struct LineBuffer {
  static constexpr int kSize = 80;
  char text[kSize] = {};
  int length = 0;
};

enum class ScanEnd { kDone, kActionFailed, kReadError };

inline bool isRankingLine(const LineBuffer& line) {
  return line.length > 0 && line.text[0] == '(';
}

// Rank of a line: the leading number of columns 1 to 4.
std::int16_t rankOfLine(const LineBuffer& line);
// Name of a line: columns 6 to 33 as they stand, trailing blanks included, ending early
// where the line ends; the line end itself is never part of the name.
std::string_view nameOfLine(const LineBuffer& line);
// Makes a NUL in the name's field of a ranking line, and everything after it in that field,
// blanks, up to column 33 even where the line ends before: the name then shows in its 25
// columns, and its row keeps its columns and is read back under that name.
void blankTheNameAfterItsNul(LineBuffer& line);
// Second name of a line: from column 51, at most 28 characters, up to the line end.
std::string_view secondNameOfLine(const LineBuffer& line);

// Line read into the line buffer: true when it took a line, which may be the last line of
// the file without a line end; false at the end of the file or on a read error, with the
// buffer left as it was.
inline bool readLine(TextInput& file, LineBuffer& line) {
  int taken = file.readLine(line.text, LineBuffer::kSize - 1);
  if (taken == 0 || file.failed()) return false;
  line.length = taken;
  return true;
}

// Ranking-line scan: calls `action(line)` for every ranking line taken, in file order, and
// closes the file. The last line of a file counts even without a line end, so that a
// bulletin edited by hand, or cut short by a Ctrl-Z, keeps its last entry. An action that
// returns false ends the scan at once.
template <typename Action>
ScanEnd rankingLineScan(TextInput& file, Action&& action) {
  LineBuffer line;
  bool taken;
  do {
    taken = readLine(file, line);
  } while (taken && !isRankingLine(line));
  while (taken && isRankingLine(line)) {
    blankTheNameAfterItsNul(line);
    if (!action(static_cast<const LineBuffer&>(line))) {
      file.close();
      return ScanEnd::kActionFailed;
    }
    taken = readLine(file, line);
  }
  bool failed = file.failed();
  file.close();
  return failed ? ScanEnd::kReadError : ScanEnd::kDone;
}

// A bulletin read whole, as every reader reads one: opened from its directory, its ranking
// lines handed to the reader's action by the ranking-line scan, and closed. Where it could
// not be opened is the reader's to judge (a previous plain form may be missing); a read that
// failed is a failure of every reader alike.
struct BulletinScan {
  FileError openFailure;  // why it could not be opened; no error where it was
  Status readFailure;     // "Cannot read bulletin file (PATH): REASON.\n"
};

// "Cannot read bulletin file (PATH): REASON.\n"
Status cannotReadBulletin(const std::string& path, const FileError& cause);

// Every line that the scan takes, up to the one that ends the block, goes to `taken` where
// that is given.
template <typename Action>
BulletinScan scanBulletin(FileReader& reader, const Directory& directory, const std::string& name,
                          Action&& action, Digest* taken = nullptr) {
  BulletinScan scan;
  TextInput file(reader);
  if (scan.openFailure = file.open(directory, name); scan.openFailure.failed()) return scan;
  file.digestInto(taken);
  if (rankingLineScan(file, action) == ScanEnd::kReadError) {
    scan.readFailure = cannotReadBulletin(shownPath(directory, name), file.readError());
  }
  return scan;
}

}  // namespace kvscorer
