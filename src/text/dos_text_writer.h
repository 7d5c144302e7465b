// Formatted writes of the program's literals in DOS text ("\n" as CR LF, a lone "\r" as a
// bare CR) to a byte sink, through a buffer of its own: a piece is formatted straight into
// the buffer, and the sink gets the buffer's first 16 KiB each time that they are full, the
// rest staying for the next, and what is left at flush().
//
// Buffer: 16 KiB, and room past it for the piece that fills it, on the stack of the writer of
// a bulletin: a full-scale run makes 26 writes of its four bulletins, as many as a plain copy
// of them through a buffer of that size (HACKING.md measures it). Whole 16 KiB writes, each
// at an offset that is a multiple of 16 KiB, let a file system that caches a file in pieces
// larger than a page (ext4 on Linux 7.3) take each write as one piece: 0.08 ms less per
// full-scale run than writes that end wherever a row does.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/byte_sink.h"
#include "text/dos_literal.h"

namespace kvscorer {

class DosTextWriter {
 public:
  explicit DosTextWriter(ByteSink& sink) : sink_(sink) {}
  ~DosTextWriter() = default;
  DosTextWriter(const DosTextWriter&) = delete;
  DosTextWriter& operator=(const DosTextWriter&) = delete;

  // Formatted write of a literal of the program.
  template <LiteralText Literal, typename... Arguments>
  void print(Arguments... arguments) {
    put(longestDos<Literal>(arguments...),
        [&](char* out) { return formatDos<Literal>(out, arguments...); });
  }
  // The same for a literal held as a value.
  template <typename... Arguments>
  void print(const DosLiteral<Arguments...>& literal,
             std::type_identity_t<Arguments>... arguments) {
    put(literal.longest(arguments...),
        [&](char* out) { return literal.format(out, arguments...); });
  }

  // Gives the sink what is buffered.
  void flush() {
    if (used_ > 0) sink_.write(std::string_view(buffer_, used_));
    used_ = 0;
  }

  static constexpr std::size_t kBufferSize = 16 * 1024;

 private:
  // Formats a piece of at most `longest` characters by `format`, which takes where to write
  // and returns the end of what it wrote: into the buffer, or, for a piece longer than the
  // room past the buffer's 16 KiB (which no piece of a bulletin is), through a text of its
  // own, after what the buffer holds.
  template <typename Format>
  void put(std::size_t longest, Format&& format) {
    if (longest <= kRoomPast) {
      used_ = static_cast<std::size_t>(format(buffer_ + used_) - buffer_);
      if (used_ >= kBufferSize) {
        sink_.write(std::string_view(buffer_, kBufferSize));
        used_ -= kBufferSize;
        std::memcpy(buffer_, buffer_ + kBufferSize, used_);
      }
      return;
    }
    flush();
    std::string piece(longest, '\0');
    piece.resize(static_cast<std::size_t>(format(piece.data()) - piece.data()));
    sink_.write(piece);
  }

  ByteSink& sink_;
  std::size_t used_ = 0;
  // The room past the buffer's 16 KiB: more than the longest row of any bulletin.
  static constexpr std::size_t kRoomPast = 1024;
  char buffer_[kBufferSize + kRoomPast];
};

}  // namespace kvscorer
