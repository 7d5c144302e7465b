/*
 * Turns ranking lines into table records and folds the ways a bulletin can fail into one Status.
 * Both readers hand an action to readBulletin, which runs it on each line of the scan.
 * readFirstBulletin makes a record for every line, while readCategoryRanks looks the name up and
 * sets one rank, so the first bulletin has to be read before the others.
 */
#include "input/game_bulletins.h"

#include "input/name_index.h"
#include "input/ranking_line.h"
#include "text/shown_text.h"
#include "text/text_format.h"

namespace kvscorer {
namespace {

Status tooManyEntries(const std::string& path) {
  return Status::error(formatText("Too many entries in %s (at most %d).\n",
                                  shownOnConsole(path).c_str(), kTableCapacity));
}

// Runs the ranking-line scan of the bulletin `name` with `action`, which takes a line and a
// Status to fill in, and returns false, with the Status filled in, to end the scan there.
template <typename Action>
Status readBulletin(FileReader& reader, const Directory& directory, const char* name, Digest* taken,
                    Action&& action) {
  // Stays a success unless the action fills it in, so it can serve as the result of a scan that
  // ran to its end.
  Status refusal;
  Digest lines;
  BulletinScan scan = scanBulletin(
      reader, directory, name, [&](const LineBuffer& line) { return action(line, refusal); },
      taken != nullptr ? &lines : nullptr);
  // Done ahead of the failure checks, so `taken` also changes for a bulletin that fails.
  if (taken != nullptr) {
    taken->add(name);
    taken->addNumber(lines.size());
    taken->addNumber(lines.value());
  }
  if (scan.openFailure.failed()) {
    return fileFailure(formatText("Cannot open bulletin file (%s)",
                                  shownOnConsole(shownPath(directory, name)).c_str()),
                       scan.openFailure);
  }
  // A read failure goes before the refusal, which is still a success when no line was refused;
  // returning that would pass a cut-off list as complete.
  return scan.readFailure.ok() ? refusal : scan.readFailure;
}

// Sets the names of an entry from the line that lists it.
void setNames(StandingRecord& entry, const LineBuffer& line, const PassDescription& pass) {
  entry.name.assign(nameOfLine(line));
  if (pass.readsSecondName) {
    entry.bbsName.assign(secondNameOfLine(line));
    entry.bbsName.blankFill();
  }
}

}  // namespace

Status readFirstBulletin(FileReader& reader, const Directory& directory,
                         const PassDescription& pass, StandingsTable& table, Digest* taken) {
  return readBulletin(reader, directory, pass.firstBulletin, taken,
                      [&](const LineBuffer& line, Status& refusal) {
                        // Tested before the count grows: the line after the 999th is refused with
                        // the count still 999 and no record touched.
                        if (table.count == kTableCapacity) {
                          refusal = tooManyEntries(shownPath(directory, pass.firstBulletin));
                          return false;
                        }
                        StandingRecord& entry = table.records[table.count++];
                        setNames(entry, line, pass);
                        entry.firstCategoryRank = rankOfLine(line);
                        return true;
                      });
}

std::string quotedName(std::string_view name) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (char c : name) {
    // Where char is signed, 0xB0 would be negative and its shift no valid index; as unsigned it
    // gives digits 11 and 0, written \xb0.
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte >= 0x20 && byte <= 0x7E) {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += kHexDigits[byte >> 4];
      quoted += kHexDigits[byte & 0xF];
    }
  }
  return quoted + '"';
}

Status readCategoryRanks(FileReader& reader, const Directory& directory,
                         const PassDescription& pass, Category category, StandingsTable& table,
                         Digest* taken) {
  const bool score = category == Category::kScore;
  const char* name = score ? pass.scoreBulletin : pass.networthBulletin;
  // Selects the field once, so that the same action serves both categories.
  std::int16_t StandingRecord::*rank =
      score ? &StandingRecord::scoreRank : &StandingRecord::networthRank;
  // Built from the records present now, so an entry appended during the scan has to be added by
  // hand.
  NameIndex names(table);
  return readBulletin(reader, directory, name, taken, [&](const LineBuffer& line, Status& refusal) {
    int index = names.find(nameOfLine(line));
    if (index < 0) {
      if (!pass.appendsMissingEntries) {
        refusal = Status::screen(
            "\n   **** BBS not found, mismatch in score files ***\n",
            formatText("%s lists %s, which %s does not.\n",
                       shownOnConsole(shownPath(directory, name)).c_str(),
                       quotedName(nameOfLine(line)).c_str(),
                       shownOnConsole(shownPath(directory, pass.firstBulletin)).c_str()));
        return false;
      }
      if (table.count == kTableCapacity) {
        refusal = tooManyEntries(shownPath(directory, name));
        return false;
      }
      index = table.count++;
      setNames(table.records[index], line, pass);
      // Without this, a second line for the same new player would append another record.
      names.add(index);
    }
    // A plain overwrite: when a bulletin names an entry twice, the later rank stands.
    table.records[index].*rank = rankOfLine(line);
    return true;
  });
}

}  // namespace kvscorer
