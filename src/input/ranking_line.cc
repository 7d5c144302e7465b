#include "input/ranking_line.h"

#include <algorithm>
#include <cstring>

#include "common/leading_number.h"
#include "text/shown_text.h"
#include "text/text_format.h"

namespace kvscorer {
namespace {

constexpr int kRankColumn = 1;
constexpr int kRankWidth = 4;
constexpr int kNameColumn = 6;
constexpr int kNameWidth = 28;
constexpr int kSecondNameColumn = 51;
constexpr int kSecondNameWidth = 28;

// The characters of `width` columns from `column` on, ending where the line's own characters
// end: at its length, its line end (only ever its last character) or a NUL inside it, which
// ends a second name, so that it matches whatever bytes stand after its NUL in each bulletin
// (in the name's field, the scan has made a NUL blanks).
std::string_view columns(const LineBuffer& line, int column, int width) {
  int length =
      line.length > 0 && line.text[line.length - 1] == '\n' ? line.length - 1 : line.length;
  int end = std::min(length, column + width);
  if (end <= column) return {};
  std::size_t span = static_cast<std::size_t>(end - column);
  const char* first = line.text + column;
  if (const void* terminator = std::memchr(first, '\0', span)) {
    span = static_cast<std::size_t>(static_cast<const char*>(terminator) - first);
  }
  return std::string_view(first, span);
}

}  // namespace

std::int16_t rankOfLine(const LineBuffer& line) {
  // The rank field may hold the line end of a short line, or a terminator: the number ends
  // at either, as at any other character that is not part of it.
  int end = std::min(line.length, kRankColumn + kRankWidth);
  if (end <= kRankColumn) return 0;
  return static_cast<std::int16_t>(leadingNumber(
      std::string_view(line.text + kRankColumn, static_cast<std::size_t>(end - kRankColumn))));
}

std::string_view nameOfLine(const LineBuffer& line) {
  return columns(line, kNameColumn, kNameWidth);
}

void blankTheNameAfterItsNul(LineBuffer& line) {
  const bool lineEnd = line.length > 0 && line.text[line.length - 1] == '\n';
  const int own = lineEnd ? line.length - 1 : line.length;
  const int fieldEnd = kNameColumn + kNameWidth;
  if (own <= kNameColumn) return;
  void* nul = std::memchr(line.text + kNameColumn, '\0',
                          static_cast<std::size_t>(std::min(own, fieldEnd) - kNameColumn));
  if (nul == nullptr) return;
  std::fill(static_cast<char*>(nul), line.text + fieldEnd, ' ');
  if (own < fieldEnd) {
    // The line ended inside the field: it ends after it now, with its line end.
    line.length = fieldEnd;
    if (lineEnd) line.text[line.length++] = '\n';
    line.text[line.length] = '\0';
  }
}

Status cannotReadBulletin(const std::string& path, const FileError& cause) {
  return fileFailure(formatText("Cannot read bulletin file (%s)", shownOnConsole(path).c_str()),
                     cause);
}

std::string_view secondNameOfLine(const LineBuffer& line) {
  return columns(line, kSecondNameColumn, kSecondNameWidth);
}

}  // namespace kvscorer
