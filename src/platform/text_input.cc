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
  atEnd_ = failed_ = finished_ = ctrlZInChunk_ = false;
  position_ = filled_ = 0;
  return handle_ >= 0;
}

void TextInput::close() {
  if (handle_ >= 0) fileSystem_.close(handle_);
  handle_ = -1;
}

bool TextInput::fill() {
  if (finished_ || ctrlZInChunk_) {
    finished_ = true;
    return false;
  }
  long count = handle_ < 0 ? 0 : fileSystem_.read(handle_, chunk_, sizeof chunk_);
  if (count <= 0) {
    failed_ = count < 0;
    finished_ = true;
    return false;
  }
  // Nothing after a Ctrl-Z is ever read: the chunk ends there.
  filled_ = static_cast<int>(count);
  position_ = 0;
  if (const void* ctrlZ = std::memchr(chunk_, kCtrlZ, static_cast<std::size_t>(count))) {
    filled_ = static_cast<int>(static_cast<const char*>(ctrlZ) - chunk_);
    ctrlZInChunk_ = true;
  }
  return true;
}

int TextInput::nextCharacter() {
  for (;;) {
    if (position_ == filled_ && !fill()) return kEnd;
    if (position_ == filled_) continue;  // a chunk that begins with a Ctrl-Z
    char c = chunk_[position_++];
    if (c != kCarriageReturn) return static_cast<unsigned char>(c);
  }
}

int TextInput::readLine(char* buffer, int limit) {
  int taken = 0;
  while (taken < limit) {
    if (position_ == filled_) {
      if (!fill()) {
        atEnd_ = true;
        break;
      }
      continue;
    }
    // Up to the line end, or up to the limit, of what stands in the chunk, with its carriage
    // returns dropped; a dropped one leaves room for more of the line.
    const char* at = chunk_ + position_;
    std::size_t span = std::min(static_cast<std::size_t>(filled_ - position_),
                                static_cast<std::size_t>(limit - taken));
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', span));
    const char* end = lineEnd != nullptr ? lineEnd + 1 : at + span;
    const char* cr = static_cast<const char*>(
        std::memchr(at, kCarriageReturn, static_cast<std::size_t>(end - at)));
    const char* runEnd = cr != nullptr ? cr : end;
    std::memcpy(buffer + taken, at, static_cast<std::size_t>(runEnd - at));
    taken += static_cast<int>(runEnd - at);
    for (const char* rest = runEnd; rest < end; ++rest) {
      if (*rest != kCarriageReturn) buffer[taken++] = *rest;
    }
    position_ = static_cast<int>(end - chunk_);
    if (lineEnd != nullptr) break;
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
