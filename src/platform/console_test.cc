#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

void writeSome(Console& console) {
  console.clearScreen();
  console.setColour(kBrightWhite);
  console.screen("\n\rKelvaran Scorer %s", "1.0");
  console.setColour(kLightGrey);
  console.out(" by Vozavor Zodod\n");
  console.setColour(kYellow);
  console.screen("League %s\n\r", "07");
  console.err("Cannot open %s.\n", "X");
  console.out("     * Creating %s\n\r", "A.ANS");
}

// A log file, a pipe or the journal gets lines of text: no colour, no clearing, and not one
// CR, of the screen text or of the lines of standard output.
TEST(Console, AnywhereButATerminalWritesTheTextWithoutItsCRs) {
  testing::CapturedConsole captured(false);
  writeSome(captured.console());
  EXPECT_EQ(captured.out(),
            "\nKelvaran Scorer 1.0 by Vozavor Zodod\nLeague 07\n     * Creating A.ANS\n");
  EXPECT_EQ(captured.err(), "Cannot open X.\n");
}

TEST(Console, OnATerminalScreenTextIsColouredAndReset) {
  testing::CapturedConsole captured(true);
  writeSome(captured.console());
  EXPECT_EQ(captured.out(),
            "\e[2J\e[H"
            "\e[1;37m\n\rKelvaran Scorer 1.0\e[0m"
            " by Vozavor Zodod\n"
            "\e[1;33mLeague 07\n\r\e[0m"
            "     * Creating A.ANS\n\r");
  EXPECT_EQ(captured.err(), "Cannot open X.\n");
}

// Standard output is flushed before anything goes to standard error, so that a log that
// takes both streams shows a failure message after the progress lines before it.
TEST(Console, StandardOutputComesOutBeforeStandardError) {
  std::FILE* log = std::tmpfile();
  std::FILE* out = ::fdopen(::dup(::fileno(log)), "a");
  std::FILE* err = ::fdopen(::dup(::fileno(log)), "a");
  std::setvbuf(out, nullptr, _IOFBF, 4096);  // as when standard output is a file
  Console console(out, err, false);
  console.out("     * Reading DATA/BBSREG.TXT\n");
  console.err("Cannot open bulletin file (DATA/BBSREG.TXT).\n");
  console.out("later\n");
  std::fclose(out);
  std::fclose(err);
  std::rewind(log);
  char text[256] = {};
  std::size_t length = std::fread(text, 1, sizeof text - 1, log);
  std::fclose(log);
  EXPECT_EQ(std::string(text, length),
            "     * Reading DATA/BBSREG.TXT\n"
            "Cannot open bulletin file (DATA/BBSREG.TXT).\n"
            "later\n");
}

std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  char text[512] = {};
  std::size_t length = std::fread(text, 1, sizeof text - 1, file);
  return std::string(text, length);
}

// On a stream that goes to the journal, each line of a failure starts with "<3>" and each line
// of a warning with "<4>", wherever the text of a write ends; every other line, and every
// other stream, is as it stands.
TEST(Console, OnTheJournalsStreamEachLineOfAFailureOrWarningCarriesItsPriority) {
  const struct {
    JournalStreams journal;
    const char* out;
    const char* err;
  } cases[] = {
      {{true, true},
       "\nKelvaran 1.0 by V\n     * Reading X\n<3>\n<3>   **** BBS not found ***\n",
       "<4>Warning: a.\n<3>Cannot b.\n<3>To c.\n<3>first second\n"},
      {{false, true},
       "\nKelvaran 1.0 by V\n     * Reading X\n\n   **** BBS not found ***\n",
       "<4>Warning: a.\n<3>Cannot b.\n<3>To c.\n<3>first second\n"},
      {{false, false},
       "\nKelvaran 1.0 by V\n     * Reading X\n\n   **** BBS not found ***\n",
       "Warning: a.\nCannot b.\nTo c.\nfirst second\n"},
  };
  for (const auto& c : cases) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Console console(out, err, false, c.journal);
    console.screen("\n\rKelvaran %s", "1.0");
    console.out(" by V\n");
    console.warn("Warning: a.\n");
    console.err("Cannot b.\nTo c.\n");
    console.out("     * Reading ");
    console.out("X\n");
    console.screenFailure("\n   **** BBS not found ***\n");
    console.err("first ");
    console.err("second\n");
    EXPECT_EQ(contents(out), c.out);
    EXPECT_EQ(contents(err), c.err);
    std::fclose(out);
    std::fclose(err);
  }
}

// A console window takes its colours through calls: each comes with the text written so far
// already out, so that text and colours keep their order. It is a terminal: its text keeps
// every CR.
std::string calls;
std::FILE* windowOut = nullptr;
void note(const std::string& call) {
  std::fflush(windowOut);
  long size = std::ftell(windowOut);
  calls += call + "@" + std::to_string(size) + " ";
}
const ScreenDriver kRecordingDriver = {
    [] { note("clear"); },
    [](int colour) { note("colour " + std::to_string(colour)); },
    [] { note("reset"); },
};

TEST(Console, ConsoleWindowGetsItsColoursBetweenTheTexts) {
  calls.clear();
  windowOut = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Console console(windowOut, err, &kRecordingDriver);
  writeSome(console);
  EXPECT_EQ(calls, "clear@0 colour 15@0 reset@21 colour 14@39 reset@50 ");
  std::rewind(windowOut);
  char text[256] = {};
  std::size_t length = std::fread(text, 1, sizeof text - 1, windowOut);
  EXPECT_EQ(std::string(text, length),
            "\n\rKelvaran Scorer 1.0 by Vozavor Zodod\nLeague 07\n\r     * Creating A.ANS\n\r");
  std::fclose(windowOut);
  std::fclose(err);
}

}  // namespace
}  // namespace kvscorer
