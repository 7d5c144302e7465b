#include "platform/text_input.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kvscorer {
namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 26;
constexpr int kBlock = 16;

// The position of the first line end or carriage return among the sixteen characters at
// `text`, or 16 when there is none: sixteen comparisons at once, as vector instructions.
int firstLineEndOrReturn(const char* text) {
  using Block = unsigned char __attribute__((vector_size(kBlock)));
  Block block;
  std::memcpy(&block, text, kBlock);
  auto found = (block == '\n') | (block == '\r');
  std::uint64_t low, high;
  std::memcpy(&low, &found, 8);
  std::memcpy(&high, reinterpret_cast<const char*>(&found) + 8, 8);
  // The first character in memory is the lowest byte of a word on a little-endian machine.
  auto firstByte = [](std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_ctzll(word) / 8;
    return __builtin_clzll(word) / 8;
  };
  if (low != 0) return firstByte(low);
  if (high != 0) return 8 + firstByte(high);
  return kBlock;
}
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
    // Sixteen characters at a time while the chunk and the buffer have room for them: a
    // block without a line end or a carriage return is taken whole; one with either is taken
    // up to it, the carriage return dropped, the line end ending the line.
    const char* at = chunk_ + position_;
    const char* chunkEnd = chunk_ + filled_;
    while (chunkEnd - at >= kBlock && limit - taken >= kBlock) {
      int first = firstLineEndOrReturn(at);
      std::memcpy(buffer + taken, at, kBlock);
      if (first == kBlock) {
        taken += kBlock;
        at += kBlock;
        continue;
      }
      taken += first;
      at += first + 1;
      if (at[-1] == '\n') {
        position_ = static_cast<int>(at - chunk_);
        buffer[taken++] = '\n';
        buffer[taken] = '\0';
        return taken;
      }
    }
    // The rest, fewer than sixteen characters of the chunk or of the room left, one by one.
    while (at < chunkEnd && taken < limit) {
      char c = *at++;
      if (c == kCarriageReturn) continue;
      buffer[taken++] = c;
      if (c == '\n') {
        position_ = static_cast<int>(at - chunk_);
        buffer[taken] = '\0';
        return taken;
      }
    }
    position_ = static_cast<int>(at - chunk_);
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
