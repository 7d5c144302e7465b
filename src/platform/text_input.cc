#include "platform/text_input.h"

#include <algorithm>
#include <cstring>

namespace kvscorer {
namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 26;
}  // namespace

bool TextInput::open(const std::string& path) {
  close();
  handle_ = fileSystem_.openForReading(path);
  atEnd_ = failed_ = finished_ = false;
  position_ = filled_ = 0;
  return handle_ >= 0;
}

void TextInput::close() {
  if (handle_ >= 0) fileSystem_.close(handle_);
  handle_ = -1;
}

int TextInput::nextCharacter() {
  for (;;) {
    if (finished_) return kEnd;
    if (position_ == filled_) {
      long count = handle_ < 0 ? 0 : fileSystem_.read(handle_, chunk_, sizeof chunk_);
      if (count <= 0) {
        failed_ = count < 0;
        finished_ = true;
        return kEnd;
      }
      filled_ = static_cast<int>(count);
      position_ = 0;
    }
    char c = chunk_[position_++];
    if (c == kCarriageReturn) continue;
    if (c == kCtrlZ) {
      finished_ = true;
      return kEnd;
    }
    return static_cast<unsigned char>(c);
  }
}

int TextInput::readLine(char* buffer, int limit) {
  int taken = 0;
  while (taken < limit) {
    if (position_ < filled_ && !finished_) {
      // The common case: the rest of the line stands in the chunk. Copy it up to its line
      // end, or up to the limit, dropping carriage returns and stopping at a Ctrl-Z.
      const char* at = chunk_ + position_;
      std::size_t span = std::min<std::size_t>(static_cast<std::size_t>(filled_ - position_),
                                               static_cast<std::size_t>(limit - taken));
      const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', span));
      if (lineEnd != nullptr) span = static_cast<std::size_t>(lineEnd - at) + 1;
      const char* ctrlZ = static_cast<const char*>(std::memchr(at, kCtrlZ, span));
      if (ctrlZ != nullptr) span = static_cast<std::size_t>(ctrlZ - at);
      const char* end = at + span;
      while (at < end) {
        const char* cr = static_cast<const char*>(
            std::memchr(at, kCarriageReturn, static_cast<std::size_t>(end - at)));
        const char* runEnd = cr != nullptr ? cr : end;
        std::memcpy(buffer + taken, at, static_cast<std::size_t>(runEnd - at));
        taken += static_cast<int>(runEnd - at);
        at = cr != nullptr ? cr + 1 : end;
      }
      position_ = static_cast<int>(at - chunk_);
      if (ctrlZ != nullptr) {
        finished_ = true;
        continue;
      }
      if (lineEnd != nullptr) {
        buffer[taken] = '\0';
        return taken;
      }
      // A carriage return dropped from the span leaves room for more of the line.
      continue;
    }
    int c = nextCharacter();
    if (c == kEnd) {
      atEnd_ = true;
      break;
    }
    buffer[taken++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (taken > 0) buffer[taken] = '\0';
  return taken;
}

bool TextInput::readWholeLine(std::string& text, std::size_t keep) {
  text.clear();
  bool tookAny = false;
  for (;;) {
    int c = nextCharacter();
    if (c == kEnd) {
      atEnd_ = true;
      return tookAny;
    }
    tookAny = true;
    if (c == '\n') return true;
    if (text.size() < keep) text += static_cast<char>(c);
  }
}

}  // namespace kvscorer
