/*
 * Turns the bytes of a file, or of a text in memory, into lines without carriage returns, ending
 * at a Ctrl-Z. The line reads share one cursor, position_, within the current piece, and call
 * fill() for the next piece once it reaches filled_. The digest is fed from the same piece, so its
 * bytes must be handed over before the piece is replaced or the cursor reset.
 */
#include "platform/text_input.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kvscorer {
namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 26;
}  // namespace

FileError TextInput::open(const Directory& directory, const std::string& name, FileFacts* facts) {
  // Closing first hands the bytes taken from the previous file to the digest, while the cursor
  // still describes them.
  close();
  if (reader_ == nullptr) return FileError::refusal(FileError::Kind::kNotARegularFile);
  FileError error = reader_->open(directory, name, &handle_, facts);
  // With no handle, a later fill() gets zero bytes and reports a plain end.
  if (error.failed()) handle_ = -1;
  atEnd_ = finished_ = ctrlZInChunk_ = stoppedAtTheLimit_ = false;
  taken_ = 0;
  readError_ = {};
  position_ = filled_ = 0;
  return error;
}

// Only bytes up to the cursor are digested, not those read ahead. The destructor comes here too,
// so a digest still attached must outlive this object; a second call adds nothing.
void TextInput::close() {
  takeIntoTheDigest(position_);
  if (handle_ >= 0) reader_->close(handle_);
  handle_ = -1;
}

bool TextInput::fill() {
  if (finished_ || ctrlZInChunk_) {
    finished_ = true;
    return false;
  }
  std::size_t count = 0;
  std::size_t wanted = sizeof chunk_;
  // With a limit of 20000, a full first chunk of 16384 bytes leaves 3616 for the second.
  if (mostBytes_ - taken_ < wanted) wanted = static_cast<std::size_t>(mostBytes_ - taken_);
  if (wanted == 0) {
    stoppedAtTheLimit_ = true;
    finished_ = true;
    return false;
  }
  takeIntoTheDigest(filled_);
  position_ = filled_ = digestedTo_ = 0;
  if (reader_ == nullptr) {
    // Text in memory is not copied, so its bytes must outlive this object; it still goes by in
    // pieces of at most one chunk.
    count = std::min(wanted, memory_.size() - static_cast<std::size_t>(taken_));
    piece_ = memory_.data() + taken_;
  } else if (handle_ >= 0) {
    // A read that a signal interrupted read nothing, and is made again.
    do {
      readError_ = reader_->read(handle_, chunk_, wanted, &count);
      piece_ = chunk_;
    } while (readError_.interrupted());
  }
  taken_ += count;
  if (readError_.failed() || count == 0) {
    finished_ = true;
    return false;
  }
  // Nothing after a Ctrl-Z is ever read: the chunk ends there.
  filled_ = static_cast<int>(count);
  position_ = 0;
  // A chunk "cut", Ctrl-Z, " here" is shortened to 3 characters. When the Ctrl-Z comes first, this
  // returns true with nothing to read, so callers must compare the cursor again before taking a
  // character.
  if (const void* ctrlZ = std::memchr(piece_, kCtrlZ, count)) {
    filled_ = static_cast<int>(static_cast<const char*>(ctrlZ) - piece_);
    ctrlZInChunk_ = true;
  }
  return true;
}

int TextInput::nextCharacter() {
  for (;;) {
    if (position_ == filled_ && !fill()) return kEnd;
    if (position_ == filled_) continue;  // a chunk that begins with a Ctrl-Z
    char c = piece_[position_++];
    // The cast keeps byte 255 apart from kEnd, which is -1.
    if (c != kCarriageReturn) return static_cast<unsigned char>(c);
  }
}

// The buffer needs room for limit + 1 characters. The count taken carries over from chunk to
// chunk, so a line split between two comes out whole.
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
    // The characters of the chunk up to and including its next line end, as many as the
    // room takes; carriage returns are dropped and take no room.
    const char* at = piece_ + position_;
    const char* chunkEnd = piece_ + filled_;
    const char* lineEnd =
        static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(chunkEnd - at)));
    const char* textEnd = lineEnd != nullptr ? lineEnd : chunkEnd;
    while (at < textEnd && taken < limit) {
      if (*at == kCarriageReturn) {
        ++at;
        continue;
      }
      const void* carriageReturn =
          std::memchr(at, kCarriageReturn, static_cast<std::size_t>(textEnd - at));
      const char* runEnd =
          carriageReturn != nullptr ? static_cast<const char*>(carriageReturn) : textEnd;
      // Copies whole runs between carriage returns, cut to the room left.
      int run = static_cast<int>(std::min<std::ptrdiff_t>(runEnd - at, limit - taken));
      std::memcpy(buffer + taken, at, static_cast<std::size_t>(run));
      taken += run;
      at += run;
    }
    // The line end needs room as well: with a limit of 4, "abcd\n" gives "abcd" now and "\n" on
    // the next read.
    const bool lineTaken = lineEnd != nullptr && at == lineEnd && taken < limit;
    if (lineTaken) {
      buffer[taken++] = '\n';
      ++at;
    }
    position_ = static_cast<int>(at - piece_);
    if (lineTaken) break;
  }
  if (taken > 0) buffer[taken] = '\0';
  return taken;
}

// Bypasses the chunk, so neither the limit nor the digest applies here. A file that has shrunk
// yields fewer bytes, and after an error the bytes read so far are kept.
bool TextInput::readWhole(std::uint64_t size, std::string* bytes) {
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t taken = 0;
  while (reader_ != nullptr && handle_ >= 0 && taken < bytes->size()) {
    std::size_t count = 0;
    readError_ = reader_->read(handle_, bytes->data() + taken, bytes->size() - taken, &count);
    if (readError_.interrupted()) continue;
    if (readError_.failed() || count == 0) break;
    taken += count;
  }
  bytes->resize(taken);
  atEnd_ = finished_ = true;
  return !readError_.failed();
}

bool TextInput::rewind() {
  takeIntoTheDigest(position_);
  // Detached so that a second pass does not add the same bytes twice.
  digest_ = nullptr;
  atEnd_ = finished_ = ctrlZInChunk_ = stoppedAtTheLimit_ = false;
  taken_ = 0;
  position_ = filled_ = digestedTo_ = 0;
  readError_ = reader_ != nullptr && handle_ >= 0 ? reader_->rewind(handle_) : FileError();
  // Marked as finished so that fill() does not read on from an unknown place.
  if (readError_.failed()) atEnd_ = finished_ = true;
  return !readError_.failed();
}

// `end` counts from the start of the current piece; digestedTo_ keeps overlapping calls from
// adding a byte twice.
void TextInput::takeIntoTheDigest(int end) {
  if (digest_ == nullptr || end <= digestedTo_) return;
  digest_->add(std::string_view(piece_ + digestedTo_, static_cast<std::size_t>(end - digestedTo_)));
  digestedTo_ = end;
}

bool TextInput::readWholeLine(std::string& text, std::size_t keep, bool* cut) {
  text.clear();
  if (cut != nullptr) *cut = false;
  bool tookAny = false;
  for (;;) {
    int c = nextCharacter();
    if (c == kEnd) {
      atEnd_ = true;
      // An unterminated last line still counts as a line, and the next call returns false. A read
      // error in mid-line also returns true here, so failed() has to be asked.
      return tookAny;
    }
    tookAny = true;
    if (c == '\n') return true;
    // Characters past `keep` are still consumed, so the next call starts on a new line: keeping 4
    // of "123456789" gives "1234".
    if (text.size() < keep) {
      text += static_cast<char>(c);
    } else if (cut != nullptr) {
      *cut = true;
    }
  }
}

}  // namespace kvscorer
