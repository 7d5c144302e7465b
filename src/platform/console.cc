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

void put(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

void Console::putOut(std::string text) {
  if (!screenLike_) std::erase(text, '\r');
  put(out_, text);
}

void Console::clearScreen() {
  if (terminal_) std::fputs("\e[2J\e[H", out_);
  if (driver_ != nullptr) {
    std::fflush(out_);
    driver_->clear();
  }
}

void Console::screen(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::string text = formatText(format, arguments);
  va_end(arguments);
  if (terminal_) std::fputs(kColourSequences[colour_ & 15], out_);
  if (driver_ != nullptr) {
    std::fflush(out_);
    driver_->colour(colour_ & 15);
  }
  putOut(std::move(text));
  if (terminal_) std::fputs("\e[0m", out_);
  if (driver_ != nullptr) {
    std::fflush(out_);
    driver_->reset();
  }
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
  std::fflush(out_);
  put(err_, text);
  std::fflush(err_);
}

}  // namespace kvscorer
