/*
 * Formats printf-style text and sends it to the two standard streams, with colours for a screen
 * and priority prefixes for the journal. The variadic calls format first and then pass through
 * screenText, putOut or putErr to put, which alone tracks where lines start. Colour sequences
 * bypass put and so leave that state untouched.
 */
#include "platform/console.h"

#include <cstdarg>
#include <string>
#include <utility>

#include "text/text_format.h"

namespace kvscorer {
namespace {

// SGR foreground of each PC text colour: PC colours count blue before red, ANSI the other
// way round, and colours 8 to 15 are the bright ones.
const char* const kColourSequences[16] = {
    "\e[0;30m", "\e[0;34m", "\e[0;32m", "\e[0;36m", "\e[0;31m", "\e[0;35m", "\e[0;33m", "\e[0;37m",
    "\e[1;30m", "\e[1;34m", "\e[1;32m", "\e[1;36m", "\e[1;31m", "\e[1;35m", "\e[1;33m", "\e[1;37m",
};

}  // namespace

void Console::put(Stream& stream, const std::string& text, Priority priority) {
  // Text can become empty when putOut drops its CRs; back() below needs a character, and the line
  // state must stay as it was.
  if (text.empty()) return;
  if (!stream.journal || priority == Priority::kInfo) {
    std::fwrite(text.data(), 1, text.size(), stream.file);
  } else {
    const char* prefix = priority == Priority::kFailure ? "<3>" : "<4>";
    std::string lines;
    lines.reserve(text.size() + 12);
    // The state carries over from the last write: "first " and then "second\n" get one prefix, not
    // two.
    bool atLineStart = stream.atLineStart;
    for (char c : text) {
      if (atLineStart) lines += prefix;
      lines += c;
      atLineStart = c == '\n';
    }
    std::fwrite(lines.data(), 1, lines.size(), stream.file);
  }
  // Kept for text without a prefix too, so that a later failure gets none in the middle of a line.
  stream.atLineStart = text.back() == '\n';
}

void Console::putOut(std::string text, Priority priority) {
  if (!screenLike_) std::erase(text, '\r');
  put(out_, text, priority);
}

void Console::putErr(const std::string& text, Priority priority) {
  std::fflush(out_.file);
  put(err_, text, priority);
  // Brings the message out before any later standard output, even where the stream is buffered.
  std::fflush(err_.file);
}

void Console::clearScreen() {
  if (terminal_) std::fputs("\e[2J\e[H", out_.file);
  if (driver_ != nullptr) {
    std::fflush(out_.file);
    driver_->clear();
  }
}

void Console::screenText(std::string text, Priority priority) {
  // The mask keeps the index within the 16 sequences: 17 gives colour 1.
  if (terminal_) std::fputs(kColourSequences[colour_ & 15], out_.file);
  if (driver_ != nullptr) {
    std::fflush(out_.file);
    driver_->colour(colour_ & 15);
  }
  putOut(std::move(text), priority);
  if (terminal_) std::fputs("\e[0m", out_.file);
  if (driver_ != nullptr) {
    // Text still in the buffer would otherwise come out after the reset, in the wrong colour.
    std::fflush(out_.file);
    driver_->reset();
  }
}

void Console::screen(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = formatText(format, arguments);
  va_end(arguments);
  screenText(std::move(text), Priority::kInfo);
}

void Console::screenFailure(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = formatText(format, arguments);
  va_end(arguments);
  // This goes to standard output, so its prefix depends on the journal flag of out_, not of err_.
  screenText(std::move(text), Priority::kFailure);
}

void Console::out(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = formatText(format, arguments);
  va_end(arguments);
  putOut(std::move(text));
}

void Console::err(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = formatText(format, arguments);
  va_end(arguments);
  putErr(text, Priority::kFailure);
}

void Console::warn(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = formatText(format, arguments);
  va_end(arguments);
  putErr(text, Priority::kWarning);
}

}  // namespace kvscorer
