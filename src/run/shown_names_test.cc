// Names with control bytes, as a player or a sysop may give them to the game: the bulletins
// show each of those bytes as "?", so that no name sends control codes to a caller's
// terminal (an OSC 52 sequence would set the caller's clipboard), and bytes from 0x80 up
// stay as the letters of code page 437. The next run finds each entry's previous rank by its
// name as shown, except where names of different entries show alike. Between the game's
// bulletins names are matched as read, control bytes included.
#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::expectGolden;
using testing::gameBulletin;
using testing::playerLine;
using testing::readFile;
using testing::systemLine;
using testing::TestRun;

const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};
const std::string kGolden = "run/testdata/shown-names/";

// ESC ] 52 ; c ; base64 BEL: sets a terminal's clipboard, here to "rm -rf ~".
const std::string kClipboard = "Clip\x1b]52;c;cm0gLXJmIH4=\x07";
const std::string kControls = "Bell\x07\x08\t\x0b\x0c\x1b[2J\x7f";
const std::string kTwin1 = "Twin\x01 Node";
const std::string kTwin2 = "Twin\x02 Node";
const std::string kCodePage437 = "Caf\x82 \x9b\x9d Exchange";

void layLeague(TestRun& run) {
  run.configure("07", "BBOO", 3, 2, 1);
  run.write("BBSREG.TXT", gameBulletin({systemLine(1, kClipboard), systemLine(2, kControls),
                                        systemLine(3, kTwin1), systemLine(4, kTwin2),
                                        systemLine(5, kCodePage437)}));
  run.write("BBSSCORE.TXT", gameBulletin({systemLine(1, kTwin2), systemLine(2, kCodePage437),
                                          systemLine(3, kClipboard), systemLine(4, kTwin1),
                                          systemLine(5, kControls)}));
  run.write("BBSWORTH.TXT", gameBulletin({systemLine(1, kControls), systemLine(2, kTwin1),
                                          systemLine(3, kCodePage437), systemLine(4, kTwin2),
                                          systemLine(5, kClipboard)}));
  const std::string galen = "Sir \x1b[5mGalen";
  const std::string mira = "Mira\x07\x07\x07";
  const std::string tam = "Old Tam\x7f";
  run.write("PLYREG.TXT",
            gameBulletin({playerLine(1, galen, kClipboard), playerLine(2, mira, kControls)}));
  run.write("PLYSCORE.TXT",
            gameBulletin({playerLine(1, mira, kControls), playerLine(2, tam, kTwin1)}));
  run.write("PLYWORTH.TXT",
            gameBulletin({playerLine(1, tam, kTwin1), playerLine(2, galen, kClipboard)}));
}

// Bytes that a terminal takes as control codes, other than the CR LF line ends.
std::string controlBytesOf(const std::string& text) {
  std::string found;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\r' && c != '\n') || byte == 0x7F) found += c;
  }
  return found;
}

TEST(ShownNames, ControlBytesShowAsQuestionMarksAndEntriesKeepTheirPreviousRanks) {
  TestRun run;
  layLeague(run);
  ASSERT_EQ(run.run(), 0) << run.err();
  for (const char* name : kBulletins) {
    SCOPED_TRACE(name);
    const std::string bulletin = readFile(run.file(name));
    expectGolden(bulletin, kGolden + "first/" + name);
    if (name[7] == 'T') {
      EXPECT_EQ(controlBytesOf(bulletin), "");
    } else {
      // The ANSI forms hold the layout's own escape sequences, and nothing else of a name:
      // no bell, no operating system command.
      EXPECT_EQ(bulletin.find('\x07'), std::string::npos);
      EXPECT_EQ(bulletin.find("\x1b]"), std::string::npos);
      EXPECT_EQ(bulletin.find("\x1b[2J", 11), std::string::npos);  // but the banner's
      EXPECT_EQ(bulletin.find("\x1b[5m"), std::string::npos);
    }
  }

  // The next night, whose bulletins of the game rank every entry as before: every entry gets
  // back the rank it had, but the twins, whose names show alike.
  for (const char* name : {"BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT", "PLYREG.TXT",
                           "PLYSCORE.TXT", "PLYWORTH.TXT"}) {
    run.write(name, "Day 119\r\n" + readFile(run.file(name)));
  }
  ASSERT_EQ(run.run(), 0) << run.err();
  for (const char* name : {"KVSCORES.TXT", "KVPLAYER.TXT"}) {
    SCOPED_TRACE(name);
    expectGolden(readFile(run.file(name)), kGolden + "second/" + name);
  }
}

// Replaces `name` with `replacement` (of the same length) in the bulletins `names`.
void rename(TestRun& run, const std::vector<std::string>& names, const std::string& name,
            const std::string& replacement) {
  for (const std::string& bulletin : names) {
    std::string bytes = readFile(run.file(bulletin));
    const std::size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos) << bulletin;
    bytes.replace(at, name.size(), replacement);
    run.write(bulletin, bytes);
  }
}

// The game swaps the entries of ranks 1 and 2 in the bulletin `name`.
void swapTheFirstTwo(TestRun& run, const std::string& name) {
  std::string bytes = readFile(run.file(name));
  auto entryOf = [&](const std::string& rank) {
    const std::size_t at = bytes.find("\r\n(" + rank + ") ") + 8;
    return std::pair(at, bytes.find("\r\n", at) - at);
  };
  const auto [first, firstLength] = entryOf("  1");
  const auto [second, secondLength] = entryOf("  2");
  const std::string firstEntry = bytes.substr(first, firstLength);
  const std::string secondEntry = bytes.substr(second, secondLength);
  bytes.replace(second, secondLength, firstEntry);  // the later one first
  bytes.replace(first, firstLength, secondEntry);
  run.write(name, bytes);
}

// The rows of a plain form that end before their 72 columns, or run past 73.
std::vector<std::string> rowsOutOfColumns(const std::string& plain) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; (at = plain.find("\r\n(", at)) != std::string::npos;) {
    at += 2;
    const std::string row = plain.substr(at, plain.find("\r\n", at) - at);
    if (row.size() < 72 || row.size() > 73) rows.push_back(row);
  }
  return rows;
}

// A NUL in a name's field: it and what follows it count as blanks, so the row keeps its
// columns and the next night reads the name back as the row shows it. The sample league, with
// a NUL in one system's name and in one player's, over two nights; on the second, the game has
// swapped the first two of each score bulletin.
TEST(ShownNames, ANulCountsAsBlanksAndItsEntryGetsItsPreviousRankBack) {
  TestRun run;
  testing::copyFiles(testing::testdata("../examples/league"), run.directory().path());
  run.configure("42", "BBOO", 3, 2, 1);
  rename(run, {"BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT"}, "The Copper Lantern",
         std::string("The Copper\0Lantern", 18));
  rename(run, {"PLYREG.TXT", "PLYSCORE.TXT", "PLYWORTH.TXT"}, "Pell of Ashford",
         std::string("Pell of\0Ashford", 15));
  const std::string golden = "run/testdata/nul-in-names/";
  ASSERT_EQ(run.run(), 0) << run.err();
  for (const char* name : kBulletins) {
    SCOPED_TRACE(name);
    expectGolden(readFile(run.file(name)), golden + "first/" + name);
  }

  swapTheFirstTwo(run, "BBSSCORE.TXT");
  swapTheFirstTwo(run, "PLYSCORE.TXT");
  ASSERT_EQ(run.run(), 0) << run.err();
  for (const char* name : kBulletins) {
    SCOPED_TRACE(name);
    const std::string bulletin = readFile(run.file(name));
    expectGolden(bulletin, golden + "second/" + name);
    if (name[7] == 'T') {
      EXPECT_EQ(rowsOutOfColumns(bulletin), std::vector<std::string>());
    }
  }
}

}  // namespace
}  // namespace kvscorer
