// A file that replaces another one whole, or not at all.
//
// Everything is written to a temporary file created exclusively beside the file that it
// replaces, in DOS text ("\n" becomes CR LF, a lone "\r" stays a bare CR); no other user can
// open it while it is written. Where the target is a symbolic link that may be followed, the
// replacement acts on the file that the link points to, so that the link stays a link. Just
// before it goes into place, the new file takes the permission bits, owner, group and
// extended attributes of the file that it replaces, as far as the process may set them. Only
// commit() puts it in place, by one rename; until then, and after any failure, the target
// stays byte for byte as it was, and the temporary file is removed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/directory.h"
#include "platform/file_replacer.h"
#include "platform/process.h"
#include "text/dos_literal.h"

namespace kvscorer {

// How putting two replacements into place as a pair ended.
enum class PairOutcome {
  kInPlace,
  kLocked,        // another process held the directory's lock; nothing was replaced
  kFirstFailed,   // nothing was replaced
  kSecondFailed,  // the first was put back, unless `restore` says otherwise
  kNotDurable,    // both went into place, but their directory could not be made durable
};

struct PairResult {
  PairOutcome outcome = PairOutcome::kInPlace;
  // Where the second failed: why the first could not be put back as it was (no error where it
  // was), and where the copy of the previous first is kept, as messages show it; "" where there
  // was no previous first.
  FileError restore;
  std::string keptCopy;
  // Where the renames could not be made durable: why.
  FileError durability;
};

class ReplacementFile {
 public:
  ReplacementFile(FileReplacer& replacer, Process& process)
      : replacer_(replacer), process_(process) {}
  ~ReplacementFile() {
    discard();
    replacer_.release(target_);
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Starts the replacement of the file `name` of `directory`. False, with error(), when the
  // target may not be replaced (read-only, a directory, a device, a link that may not be
  // followed) or no temporary file can be created beside it.
  bool create(const Directory& directory, const std::string& name);

  // Formatted write of a literal of the program, in DOS text. A failure is remembered and
  // reported by finish().
  template <LiteralText Literal, typename... Arguments>
  void print(Arguments... arguments);
  // The same for a literal held as a value.
  template <typename... Arguments>
  void print(const DosLiteral<Arguments...>& literal, std::type_identity_t<Arguments>... arguments);

  // Writes `bytes` as they are, in no DOS text: the files of the standings for the web.
  void writeBytes(std::string_view bytes);

  // Writes out what is buffered, gives the temporary file the attributes that it keeps, makes
  // it durable and closes it. False when any write, the sync or the close failed.
  bool finish();
  // Renames the finished temporary file over the file it replaces. False when it failed.
  bool commit();
  // Closes and removes the temporary file, if any; the target is left alone.
  void discard();

  // The first failure of this replacement.
  const FileError& error() const { return error_; }
  // Where create() failed at the directory in which the temporary file was to be made (any
  // reason but a taken name), rather than at the target itself: that directory as messages
  // show it; empty otherwise.
  const std::string& failedDirectory() const { return failedDirectory_; }
  // The file that is replaced: the target, or the file that its link points to.
  const ReplacementTarget& target() const { return target_; }

 private:
  bool flush();
  // Formats a piece of at most `longest` characters by `format`, which takes where to write
  // and returns the end of what it wrote: into the buffer, written out first where the
  // piece would not fit, or, for a piece longer than the whole buffer, through a text of its
  // own. The formatting writes no further than `longest` characters from where it starts.
  template <typename Format>
  void put(std::size_t longest, Format&& format) {
    if (handle_ < 0 || error_.failed()) return;
    if (longest > sizeof buffer_ - used_ && !flush()) return;
    if (longest <= sizeof buffer_) {
      used_ = static_cast<std::size_t>(format(buffer_ + used_) - buffer_);
      return;
    }
    std::string piece(longest, '\0');
    piece.resize(static_cast<std::size_t>(format(piece.data()) - piece.data()));
    putLong(piece);
  }
  void putLong(const std::string& piece);
  void fail(const FileError& error) {
    if (!error_.failed()) error_ = error;
  }

  FileReplacer& replacer_;
  Process& process_;
  ReplacementTarget target_;
  std::string temporary_;
  int handle_ = -1;
  FileError error_;
  std::string failedDirectory_;
  std::size_t used_ = 0;
  char buffer_[8192];

  friend PairResult commitPair(FileReplacer&, Process&, ReplacementFile&, ReplacementFile&);
  friend PairResult commitAlone(FileReplacer&, Process&, ReplacementFile&);
};

// Why the file `name` of `directory` could not be replaced, found without writing anything:
// a link that may not be followed, a target that may not be replaced (read-only, a directory,
// a device), or a directory in which no file can be created, which `directory` then names as
// messages show it. No error where it could.
struct ReplacementCheck {
  FileError error;
  std::string directory;  // empty where the target was refused for itself
};
ReplacementCheck checkReplacement(FileReplacer& replacer, const Directory& directory,
                                  const std::string& name);

// Puts two finished replacements into place as a pair: `first`, then `second`, the state
// that a later run reads, last. On any failure neither target changes: should `second` fail
// after `first` went in, the previous `first` is put back from a copy made, under the lock,
// before either rename. The directory of `first` stays locked meanwhile, so that runs over
// one directory put their pairs into place one run at a time, and the signals that end a run
// are held back from the first rename to the end of a restore, so that no signal splits a
// pair. Before the lock is let go, each directory of the pair is synced, so that a power cut
// after a run that succeeded keeps the new pair.
PairResult commitPair(FileReplacer& replacer, Process& process, ReplacementFile& first,
                      ReplacementFile& second);

// Puts one finished replacement into place as commitPair() puts a pair: under its directory's
// lock, with the signals held back, and its directory synced after the rename. The outcome is
// kInPlace, kLocked, kFirstFailed or kNotDurable.
PairResult commitAlone(FileReplacer& replacer, Process& process, ReplacementFile& file);

template <LiteralText Literal, typename... Arguments>
void ReplacementFile::print(Arguments... arguments) {
  put(longestDos<Literal>(arguments...),
      [&](char* out) { return formatDos<Literal>(out, arguments...); });
}

template <typename... Arguments>
void ReplacementFile::print(const DosLiteral<Arguments...>& literal,
                            std::type_identity_t<Arguments>... arguments) {
  put(literal.longest(arguments...), [&](char* out) { return literal.format(out, arguments...); });
}

}  // namespace kvscorer
