// Reading DOS text files: every carriage return is dropped, a Ctrl-Z ends the file, and the
// line end is the single character "\n". Lines are read with a bound, as the game's
// bulletins and the configuration file expect; a read error is kept apart from the end of
// the file so that a damaged bulletin is never taken for a short one. A reader may be given a
// limit: no byte past it is ever read, and the reader tells whether it had to stop there.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/digest.h"
#include "platform/directory.h"
#include "platform/file_reader.h"

namespace kvscorer {

class TextInput {
 public:
  explicit TextInput(FileReader& reader,
                     std::uint64_t mostBytes = std::numeric_limits<std::uint64_t>::max())
      : reader_(&reader), mostBytes_(mostBytes) {}
  // A text held in memory, read as a file that is open: a plain form that a state file keeps.
  explicit TextInput(std::string_view bytes)
      : memory_(bytes), mostBytes_(std::numeric_limits<std::uint64_t>::max()) {}
  ~TextInput() { close(); }
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // Why the file `name` of `directory` cannot be opened for reading (missing, unreadable, a
  // directory, a FIFO or a device); no error when it was opened. Fills `facts` where given.
  FileError open(const Directory& directory, const std::string& name, FileFacts* facts = nullptr);
  void close();

  // Line read: takes characters up to and including the first "\n", but never more than
  // `limit`, into `buffer` followed by a terminator, and returns how many it took. A read
  // that tries to take a character after the last one sets the end-of-file indicator; when
  // it took none, `buffer` is left as it was.
  int readLine(char* buffer, int limit);

  // Reads one whole line, its line end included, keeps at most `keep` characters of its
  // text (the line end not counted) and drops the rest, setting `*cut` when it dropped any.
  // False when nothing was left to read.
  bool readWholeLine(std::string& text, std::size_t keep, bool* cut = nullptr);

  // Reads the whole file, as it stands, into `bytes`, without taking any of it as text: at
  // most `size` bytes, the size that it had when it was opened. False on a read error.
  bool readWhole(std::uint64_t size, std::string* bytes);

  // Reads the file again from its start, on the descriptor that it was opened on, as it was
  // opened: the end-of-file indicator and the limit are reset, and the digest is given no
  // more. False, with readError() set, where the file cannot be read again.
  bool rewind();

  // Adds to `digest` every byte of the file that the reads take from now on, as it stands
  // (carriage returns included), up to the end of the last line taken when the file is closed.
  void digestInto(Digest* digest) {
    digest_ = digest;
    digestedTo_ = position_;
  }

  // The end-of-file indicator; a read error sets it too.
  bool atEnd() const { return atEnd_; }
  // True once a read failed for a reason other than the end of the file.
  bool failed() const { return readError_.failed(); }
  const FileError& readError() const { return readError_; }
  // True once a read wanted a byte past the limit: the text had not ended within it.
  bool stoppedAtTheLimit() const { return stoppedAtTheLimit_; }

 private:
  static constexpr int kEnd = -1;
  // Makes the next characters of the file ready in the chunk; false at the end of the file,
  // at a Ctrl-Z or on a read error.
  bool fill();
  int nextCharacter();
  // Adds the bytes of the chunk up to `end` that are not in the digest yet.
  void takeIntoTheDigest(int end);

  FileReader* reader_ = nullptr;  // none for a text in memory
  std::string_view memory_;
  const std::uint64_t mostBytes_;
  Digest* digest_ = nullptr;
  int digestedTo_ = 0;       // in the chunk: the bytes before it went to the digest
  std::uint64_t taken_ = 0;  // bytes read from the file
  bool stoppedAtTheLimit_ = false;
  int handle_ = -1;
  bool atEnd_ = false;
  FileError readError_;
  bool finished_ = false;      // the end, a Ctrl-Z or an error has been met
  bool ctrlZInChunk_ = false;  // the chunk ends where a Ctrl-Z stood
  int position_ = 0;
  int filled_ = 0;
  char chunk_[16384];
  // The piece of the text being read: the chunk read from the file, or a piece of the text in
  // memory, which is read where it stands.
  const char* piece_ = chunk_;
};

}  // namespace kvscorer
