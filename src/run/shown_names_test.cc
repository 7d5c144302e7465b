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

  // The next night, with the same bulletins of the game: every entry gets back the rank it
  // had, but the twins, whose names show alike.
  ASSERT_EQ(run.run(), 0) << run.err();
  for (const char* name : {"KVSCORES.TXT", "KVPLAYER.TXT"}) {
    SCOPED_TRACE(name);
    expectGolden(readFile(run.file(name)), kGolden + "second/" + name);
  }
}

}  // namespace
}  // namespace kvscorer
