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
//
// Where a standard stream goes to the journal (platform/journal_stream.h), each line that a
// failure writes to it starts with "<3>" (the failure itself and the lines that belong to it:
// a hint, what to do), and each line of a warning with "<4>", so that the journal files them
// as errors and warnings; every other line goes as it stands, at the journal's own info.
// Every other stream gets no prefix.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/journal_stream.h"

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
  // file or a pipe, which gets no CR. `journal`: the streams that go to the journal.
  Console(std::FILE* out, std::FILE* err, bool terminal, JournalStreams journal = {})
      : out_{out, journal.out},
        err_{err, journal.err},
        terminal_(terminal),
        screenLike_(terminal) {}
  // Standard output is a screen that `driver` colours (a console window): a terminal too.
  Console(std::FILE* out, std::FILE* err, const ScreenDriver* driver)
      : out_{out, false}, err_{err, false}, terminal_(false), screenLike_(true), driver_(driver) {}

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
  // The same for a failure that the screen shows.
  void screenFailure(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Standard output (away from a terminal without its CRs).
  void out(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Standard error: a failure, and the lines that belong to it.
  void err(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Standard error: a warning.
  void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  enum class Priority : unsigned char { kInfo, kWarning, kFailure };
  // A stream of the console: its file, whether it goes to the journal, and whether the next
  // byte starts a line.
  struct Stream {
    std::FILE* file;
    bool journal;
    bool atLineStart = true;
  };

  void screenText(std::string text, Priority priority);
  // Writes to standard output; away from a terminal without the text's CRs.
  void putOut(std::string text, Priority priority = Priority::kInfo);
  void putErr(const std::string& text, Priority priority);
  static void put(Stream& stream, const std::string& text, Priority priority);

  Stream out_;
  Stream err_;
  bool terminal_;    // takes SGR sequences
  bool screenLike_;  // a terminal or a console window: CRs go out as they stand
  const ScreenDriver* driver_ = nullptr;
  int colour_ = kLightGrey;
};

}  // namespace kvscorer
