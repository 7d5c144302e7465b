// The console of a run: the screen, standard output and standard error.
//
// Text written straight to the screen takes the current PC text colour. On a terminal the
// colour is shown with SGR sequences and reset after every such write, so that the lines of
// standard output and standard error keep the terminal's own colour and no run leaves the
// terminal coloured, and every byte of the text goes out as it stands: its "\r" returns the
// cursor to the first column. Anywhere else (a log file, a pipe, the journal) colours and
// clearing write nothing and every CR of the text on standard output is dropped, so that a
// log is plain text of "\n"-ended lines. Screen text and standard-output lines share one
// stream in program order, and standard output is flushed before anything goes to standard
// error. Standard error gets its text as it stands.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kvscorer {

enum PcColour : int { kLightGrey = 7, kYellow = 14, kBrightWhite = 15 };

// A screen that takes its colours through calls rather than through the text (the Windows
// console). Its calls are made with standard output flushed, so text and colours keep their
// order.
struct ScreenDriver {
  void (*clear)();
  void (*colour)(int pcColour);
  void (*reset)();  // back to the colours the screen had before the run
};

class Console {
 public:
  // `terminal`: standard output is a terminal that takes SGR sequences; otherwise it is a
  // file or a pipe, which gets no CR.
  Console(std::FILE* out, std::FILE* err, bool terminal)
      : out_(out), err_(err), terminal_(terminal), screenLike_(terminal) {}
  // Standard output is a screen that `driver` colours (a console window): a terminal too.
  Console(std::FILE* out, std::FILE* err, const ScreenDriver* driver)
      : out_(out), err_(err), terminal_(false), screenLike_(true), driver_(driver) {}

  // The console of this process: its standard streams, coloured when standard output is a
  // terminal or a console window, and without CRs on standard output anywhere else.
  static Console forProcess();
  // A console that writes nowhere, for the benchmarks and the fuzz targets.
  static Console& discarding();

  void clearScreen();
  // Sets the text foreground by PC text-mode colour number (0 to 15).
  void setColour(int pcColour) { colour_ = pcColour; }
  // Writes straight to the screen at the cursor, in the current colour; "\n" and "\r" are
  // not translated (away from a terminal the "\r" is dropped).
  void screen(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Standard output (away from a terminal without its CRs).
  void out(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Standard error.
  void err(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  // Writes to standard output; away from a terminal without the text's CRs.
  void putOut(std::string text);

  std::FILE* out_;
  std::FILE* err_;
  bool terminal_;    // takes SGR sequences
  bool screenLike_;  // a terminal or a console window: CRs go out as they stand
  const ScreenDriver* driver_ = nullptr;
  int colour_ = kLightGrey;
};

}  // namespace kvscorer
