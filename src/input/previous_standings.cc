#include "input/previous_standings.h"

#include <string_view>

#include "common/digest.h"
#include "common/pass_state.h"
#include "input/name_index.h"
#include "input/ranking_line.h"
#include "input/state_file.h"
#include "platform/text_input.h"

namespace kvscorer {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int month, int year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The date and time of a footer line, "     generated on 12/24/2026 at 04:30:07 --- total
// possible score is 48", as the writer of the bulletins words it; none for any other line, or
// for a date or time that cannot be.
std::optional<DateTime> footerTime(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  line.remove_prefix(start);
  // '9' stands for a digit.
  constexpr std::string_view kForm = "generated on 99/99/9999 at 99:99:99";
  if (line.size() < kForm.size()) return std::nullopt;
  for (std::size_t at = 0; at < kForm.size(); ++at) {
    if (kForm[at] == '9' ? !isDigit(line[at]) : line[at] != kForm[at]) return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t next = at; next < at + digits; ++next) value = value * 10 + (line[next] - '0');
    return value;
  };
  DateTime time;
  time.month = number(13, 2);
  time.day = number(16, 2);
  time.year = number(19, 4);
  time.hour = number(27, 2);
  time.minute = number(30, 2);
  time.second = number(33, 2);
  // A second of 60 is a leap second, which a clock may show.
  if (time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > daysIn(time.month, time.year) || time.hour > 23 || time.minute > 59 ||
      time.second > 60) {
    return std::nullopt;
  }
  return time;
}

std::string_view textOf(const LineBuffer& line) {
  return std::string_view(line.text, static_cast<std::size_t>(line.length));
}

// Reads the rows and the footer's date and time of a plain form from `file`, open.
void readRows(TextInput& file, PlainForm& form) {
  // The lines before the first ranking line; a footer among them is the footer of a plain
  // form without rows.
  LineBuffer line;
  bool taken;
  std::optional<DateTime> footerBeforeRows;
  while ((taken = readLine(file, line)) && !isRankingLine(line)) {
    if (!footerBeforeRows) footerBeforeRows = footerTime(textOf(line));
  }
  if (!taken) {
    form.generated = footerBeforeRows;
    return;
  }
  // The first block of ranking lines, then the lines after it up to the footer.
  form.rows.reserve(kTableCapacity);
  while (taken && isRankingLine(line)) {
    PlainFormRow& row = form.rows.emplace_back();
    row.rank = rankOfLine(line);
    row.name.assign(nameOfLine(line));
    taken = readLine(file, line);
  }
  while (taken && !(form.generated = footerTime(textOf(line)))) taken = readLine(file, line);
}

// The ranking lines of the first block of `file`, open, read to its end.
int rankingLinesOf(TextInput& file) {
  LineBuffer line;
  bool taken;
  while ((taken = readLine(file, line)) && !isRankingLine(line)) {
  }
  int rows = 0;
  for (; taken && isRankingLine(line); taken = readLine(file, line)) ++rows;
  while (taken) taken = readLine(file, line);
  return rows;
}

// A plain form as it stands: its bytes where it holds no more than `mostKept`; read line by
// line, as it stands, where it holds more; or, where it is the one that a state file says
// it wrote, only the count of its ranking lines.
struct StandingPlainForm {
  PlainForm longer;                  // status, and the rows of one too long to keep
  std::optional<std::string> bytes;  // "" where it is missing
  std::optional<int> writtenRows;    // the ranking lines of the one that `written` describes
};

// The plain form that a state file says its run wrote: its size and digest.
struct WrittenPlainForm {
  std::uint64_t size;
  std::uint64_t digest;
};

// Where `written` is given and the plain form has its size, the plain form is first read in
// chunks, for its digest and its ranking lines, and read whole, from its start on the same
// descriptor, only where it turns out to be another: a rerun holds none of its bytes.
StandingPlainForm readStanding(FileReader& reader, const Directory& directory,
                               const std::string& name, std::uint64_t mostKept,
                               const WrittenPlainForm* written = nullptr) {
  StandingPlainForm standing;
  TextInput file(reader);
  FileFacts facts;
  if (const FileError error = file.open(directory, name, &facts); error.failed()) {
    // No previous run; or a directory in its place, which the writer cannot replace.
    if (!error.missing() && !error.isDirectory()) {
      standing.longer.status = cannotReadBulletin(shownPath(directory, name), error);
    } else {
      standing.bytes.emplace();
    }
    return standing;
  }
  if (written != nullptr && facts.size == written->size && facts.size <= mostKept) {
    Digest digest;
    file.digestInto(&digest);
    const int rows = rankingLinesOf(file);
    file.digestInto(nullptr);
    if (!file.failed() && digest.size() == written->size && digest.value() == written->digest) {
      standing.writtenRows = rows;
      return standing;
    }
    if (!file.failed()) file.rewind();
  }
  if (file.failed()) {
    // A read error before the bytes are read whole.
  } else if (facts.size <= mostKept) {
    standing.bytes.emplace();
    if (!file.readWhole(facts.size, &*standing.bytes)) standing.bytes.reset();
  } else {
    readRows(file, standing.longer);
  }
  if (file.failed()) {
    standing.longer.status = cannotReadBulletin(shownPath(directory, name), file.readError());
  }
  return standing;
}

}  // namespace

PlainForm readPlainForm(FileReader& reader, const Directory& directory, const std::string& name,
                        std::uint64_t mostKept) {
  StandingPlainForm standing = readStanding(reader, directory, name, mostKept);
  if (!standing.bytes) return std::move(standing.longer);
  PlainForm form = plainFormOf(*standing.bytes);
  form.bytes = std::move(standing.bytes);
  return form;
}

PlainForm plainFormOf(std::string_view bytes) {
  PlainForm form;
  TextInput file(bytes);
  readRows(file, form);
  return form;
}

PreviousStandings readPreviousStandings(FileReader& reader, const Directory& directory,
                                        const PreviousStandingsFiles& files,
                                        std::uint64_t bulletins, long actingUser) {
  PreviousStandings standings;
  const std::optional<std::string> stateFile = readStateFile(
      reader, directory, files.stateFile, actingUser, files.mostPlainForm + kMostStateLineBytes);
  std::optional<PassState> state;
  if (stateFile) state = parseStateFile(*stateFile, files.plainForm, files.mostPlainForm);
  // Where the bulletins are the same, the plain form that stands is only needed where it is
  // not the one that the state file wrote.
  const bool sameBulletins = state && state->bulletins == bulletins;
  const WrittenPlainForm written{sameBulletins ? state->writtenSize : 0,
                                 sameBulletins ? state->written : 0};
  StandingPlainForm standing = readStanding(reader, directory, files.plainForm, files.mostPlainForm,
                                            sameBulletins ? &written : nullptr);
  if (!standing.longer.status.ok()) {
    standings.status = standing.longer.status;
    return standings;
  }
  auto keptPlainForm = [&] {
    standings.form = plainFormOf(state->previous);
    standings.form.bytes = std::string(state->previous);
    standings.fromStateFile = true;
  };
  if (standing.writtenRows) {
    standings.matched = true;
    keptPlainForm();
    standings.standingRowsCounted = *standing.writtenRows;
    return standings;
  }
  // A plain form too long to be one that the pass wrote is no rerun's.
  if (!standing.bytes) {
    standings.form = std::move(standing.longer);
    standings.standingRowsCounted = static_cast<int>(standings.form.rows.size());
    return standings;
  }
  standings.matched = state && state->writtenSize == standing.bytes->size() &&
                      state->written == digestOf(*standing.bytes);
  if (standings.matched && sameBulletins) {
    // Read whole after all: a Ctrl-Z ended its chunks before its end.
    TextInput bytes(*standing.bytes);
    standings.standingRowsCounted = rankingLinesOf(bytes);
    keptPlainForm();
  } else {
    standings.form = plainFormOf(*standing.bytes);
    standings.form.bytes = std::move(standing.bytes);
    standings.standingRowsCounted = static_cast<int>(standings.form.rows.size());
  }
  return standings;
}

void applyPreviousStandings(const std::vector<PlainFormRow>& rows, StandingsTable& table) {
  NameIndex entries(table, NameKey::kShownForm);
  for (int index = 0; index < table.count; ++index) {
    StandingRecord& entry = table.records[index];
    entry.previousRank = 0;
    entry.previousStanding =
        entries.standsAlone(index) ? PreviousStanding::kNotListed : PreviousStanding::kShared;
  }
  for (const PlainFormRow& row : rows) {
    const int index = entries.find(row.name.view());
    if (index < 0) continue;
    table.records[index].previousRank = row.rank;
    table.records[index].previousStanding = PreviousStanding::kRanked;
  }
}

}  // namespace kvscorer
