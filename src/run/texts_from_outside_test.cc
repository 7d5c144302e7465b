// Texts that come from outside the program, as the real program shows them: a league id, a
// data directory's path, the text of a link, a configuration's path. Each control byte shows
// as "?", in the bulletins and on the console, so that no group member who may write the
// configuration or plant a link sends an escape sequence to the callers' terminals or to the
// terminal of root's job (clear the screen, set the clipboard). On the console the 8-bit
// controls and what is no UTF-8 show as "?" too.
//
// Where the tests run as root, the league belongs to the BBS's user and root's run acts as
// that user, as a nightly job of root does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::expectGolden;
using testing::ProgramRun;
using testing::readFile;
using testing::runProgram;
using testing::writeFile;

constexpr uid_t kBbsUser = 65534;
const std::string kGolden = "run/testdata/texts-from-outside/";
// OSC 52: sets a terminal's clipboard, here to "rm -rf ~".
const std::string kClipboard = "\x1b]52;c;cm0gLXJmIH4=\x07";

// A bulletin with the date and time of its footer masked, which a real run takes from the
// clock.
std::string timeless(const std::string& bulletin) {
  static const std::regex footer("generated on ../../.... at ..:..:..");
  return std::regex_replace(bulletin, footer, "generated on MM/DD/YYYY at HH:MM:SS");
}

// Both streams of a run, as one text.
std::string transcript(const ProgramRun& run) {
  return run.out + "--- standard error ---\n" + run.err;
}

class TextsFromOutside : public ::testing::Test {
 protected:
  // League 07 in `directory`, below the scratch directory.
  void layLeague(const fs::path& directory) {
    fs::create_directories(directory);
    testing::copyFiles(testing::testdata("run/testdata/league-07/input"), directory);
  }

  // Gives the scratch directory and everything in it to the BBS's user, where the tests run
  // as root.
  void giveToTheBbsUser() {
    if (::geteuid() != 0) return;
    for (auto& entry : fs::recursive_directory_iterator(scratch.path())) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kBbsUser, kBbsUser), 0);
    }
    ASSERT_EQ(::chown(scratch.path().c_str(), kBbsUser, kBbsUser), 0);
  }

  testing::ScratchDirectory scratch;
};

// Line 2 is "ESC [ 2 J", which clears a terminal's screen: the console's title and both
// forms of the bulletins show "?[2J".
TEST_F(TextsFromOutside, LeagueIdClearsNoScreen) {
  const fs::path league = scratch.path() / "league";
  layLeague(league);
  writeFile(league / "KVSCORER.CFG", testing::dosLines({".", "\x1b[2J", "BBOO", "3", "2", "1"}));
  giveToTheBbsUser();
  const ProgramRun run = runProgram(league, "", {"--json", "standings.json"});
  EXPECT_EQ(run.status, 0);
  expectGolden(transcript(run), kGolden + "league-id/console.txt");
  for (const char* name : {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"}) {
    SCOPED_TRACE(name);
    expectGolden(timeless(readFile(league / name)), kGolden + "league-id/" + name);
  }
  // The JSON file shows the league id as the bulletins do.
  const std::string json = readFile(league / "standings.json");
  EXPECT_NE(json.find("\"?[2J\""), std::string::npos) << json;
}

// Line 1 names a directory whose name holds OSC 52: every line that shows a path of it shows
// "?]52;c;…?".
TEST_F(TextsFromOutside, DataDirectorySetsNoClipboard) {
  const std::string name = "d" + kClipboard;
  layLeague(scratch.path() / name);
  writeFile(scratch.path() / "KVSCORER.CFG",
            testing::dosLines({"./" + name, "07", "BBOO", "3", "2", "1"}));
  giveToTheBbsUser();
  const ProgramRun run = runProgram(scratch.path());
  EXPECT_EQ(run.status, 0);
  expectGolden(transcript(run), kGolden + "data-directory.txt");
}

// The owner's link at a bulletin leads into a directory that is not there, whose name holds
// OSC 52: the failure names that directory, shown.
TEST_F(TextsFromOutside, LinkTextSetsNoClipboard) {
  const fs::path league = scratch.path() / "league";
  layLeague(league);
  writeFile(league / "KVSCORER.CFG", testing::dosLines({".", "07", "BBOO", "3", "2", "1"}));
  fs::create_symlink(kClipboard + "/scores.ans", league / "KVSCORES.ANS");
  giveToTheBbsUser();
  const ProgramRun run = runProgram(league);
  EXPECT_EQ(run.status, 1);
  expectGolden(transcript(run), kGolden + "link-text.txt");
  EXPECT_EQ(readFile(league / "KVSCORES.TXT"),
            readFile(testing::testdata("run/testdata/league-07/input/KVSCORES.TXT")));
}

// A configuration's path of every control byte, a C1 control in UTF-8, a lone 8-bit CSI and a
// letter of code page 437, then UTF-8 letters, which show as they are.
TEST_F(TextsFromOutside, ConfigurationPathOfEveryControlByte) {
  std::string path = "KV";
  for (int byte = 0x01; byte <= 0x1F; ++byte) path += static_cast<char>(byte);
  path += "\x7f\xc2\x9b[2J\x9b\x82 Z\xc3\xbcrich";
  const ProgramRun run = runProgram(scratch.path(), "", {path});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Cannot open config file (KV" + std::string(32, '?') +
                         "?[2J?? Z\xc3\xbcrich): No such file or directory.\n");
}

}  // namespace
}  // namespace kvscorer
