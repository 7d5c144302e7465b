#include "platform/text_input.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvscorer {
namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 26;
constexpr int kBlock = 32;

// Bit i set where character i of the 32 at `text` is a line end or a carriage return: the
// comparisons sixteen at a time, as vector instructions where the machine has them.
std::uint32_t lineEndsAndReturns(const char* text) {
#if defined(__SSE2__)
  auto half = [](const char* at) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i found = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                 _mm_cmpeq_epi8(block, _mm_set1_epi8(kCarriageReturn)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
  };
  return half(text) | half(text + 16) << 16;
#else
  std::uint32_t mask = 0;
  for (int at = 0; at < kBlock; ++at) {
    if (text[at] == '\n' || text[at] == kCarriageReturn) mask |= std::uint32_t{1} << at;
  }
  return mask;
#endif
}
}  // namespace

FileError TextInput::open(const std::string& path) {
  close();
  FileError error = fileSystem_.openForReading(path, &handle_);
  if (error.failed()) handle_ = -1;
  atEnd_ = finished_ = ctrlZInChunk_ = terminatorInChunk_ = false;
  readError_ = {};
  position_ = filled_ = 0;
  return error;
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
  std::size_t count = 0;
  if (handle_ >= 0) readError_ = fileSystem_.read(handle_, chunk_, sizeof chunk_, &count);
  if (readError_.failed() || count == 0) {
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
  terminatorInChunk_ = std::memchr(chunk_, '\0', static_cast<std::size_t>(filled_)) != nullptr;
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
  lineMayHoldTerminator_ = false;
  while (taken < limit) {
    if (position_ == filled_) {
      if (!fill()) {
        atEnd_ = true;
        break;
      }
      continue;
    }
    lineMayHoldTerminator_ = lineMayHoldTerminator_ || terminatorInChunk_;
    // 32 characters at a time while the chunk holds them: taken whole when no line end
    // or carriage return stands among them and the limit is not reached, else up to the
    // first of these; a carriage return is dropped, and the usual CR LF ends the line at
    // once. A whole block is stored only where the buffer, with the terminator's place, has
    // room for it.
    const char* at = chunk_ + position_;
    const char* chunkEnd = chunk_ + filled_;
    while (chunkEnd - at >= kBlock) {
      int room = limit - taken;
      std::uint32_t found = lineEndsAndReturns(at);
      int first = found != 0 ? std::countr_zero(found) : kBlock;
      if (room >= kBlock - 1) {
        std::memcpy(buffer + taken, at, kBlock);
      } else if (room >= kBlock / 2 - 1 && first <= kBlock / 2) {
        std::memcpy(buffer + taken, at, kBlock / 2);  // the end of a long line
      } else {
        std::memcpy(buffer + taken, at, static_cast<std::size_t>(std::min(first, room)));
      }
      if (first >= room) {
        taken += room;
        at += room;
        break;
      }
      taken += first;
      at += first;
      if (first == kBlock) continue;
      if (*at == kCarriageReturn) {
        ++at;
        if (at == chunkEnd || *at != '\n') continue;
      }
      ++at;
      position_ = static_cast<int>(at - chunk_);
      buffer[taken++] = '\n';
      buffer[taken] = '\0';
      return taken;
    }
    // The rest, fewer than 32 characters of the chunk or of the room left, one by one.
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
