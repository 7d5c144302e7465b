// The ranking bulletin writer, shared by the system and the player bulletin.
//
// A bulletin is written twice, piece by piece: an ANSI form (.ANS, colour and cursor codes)
// and a plain form (.TXT, which the next run reads back for the previous ranks). Each piece
// is a pair of literals, one per form, with the same placeholders. The writer only formats:
// the rows, their order and their overall ranks are the ranking's (scoring/overall_ranking.h).
//
// Each form is formatted in DOS text (text/dos_text_writer.h) into a temporary file, and both
// are put into place as a pair only when everything was written (platform/replacement_file.h);
// on any failure both forms of the previous run stay as they were. Once both are in place, and
// before they are made durable, the pass's state file (common/pass_state.h) is replaced beside
// the plain form, for a rerun over the same game bulletins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/digest.h"
#include "common/game.h"
#include "common/literal_pair.h"
#include "common/pass.h"
#include "common/ranking.h"
#include "common/settings.h"
#include "common/status.h"
#include "platform/clock.h"
#include "platform/replacement_file.h"
#include "text/dos_text_writer.h"

namespace kvscorer {

// The two forms of one bulletin being written side by side.
class BulletinPair {
 public:
  BulletinPair(FileReplacer& replacer, Process& process)
      : ansi_(replacer, process), plain_(replacer, process) {}

  ReplacementFile& ansi() { return ansi_; }
  ReplacementFile& plain() { return plain_; }
  const ReplacementFile& plain() const { return plain_; }

  // Writes one piece: the ANSI literal to the ANSI form, then the plain literal to the plain
  // form, with the same arguments.
  template <LiteralText Ansi, LiteralText Plain, typename... Arguments>
  void write(Arguments... arguments) {
    ansiText_.print<Ansi>(arguments...);
    plainText_.print<Plain>(arguments...);
  }
  template <typename... Arguments>
  void write(const LiteralPair<Arguments...>& pair, std::type_identity_t<Arguments>... arguments) {
    ansiText_.print(pair.ansi, arguments...);
    plainText_.print(pair.plain, arguments...);
  }

  // Writes out what is formatted but not yet written, of both forms.
  void flush() {
    ansiText_.flush();
    plainText_.flush();
  }

  // Of every byte written out to the plain form: how many, and their digest.
  const Digest& plainDigest() const { return plainDigested_.digest; }

 private:
  // Hands the bytes on to the plain form, and digests them.
  struct DigestedSink final : ByteSink {
    explicit DigestedSink(ByteSink& sink) : to(sink) {}
    void write(std::string_view bytes) override {
      digest.add(bytes);
      to.write(bytes);
    }
    ByteSink& to;
    Digest digest;
  };

  ReplacementFile ansi_;
  ReplacementFile plain_;
  DigestedSink plainDigested_{plain_};
  DosTextWriter ansiText_{ansi_};
  DosTextWriter plainText_{plainDigested_};
};

// What a bulletin layout supplies to the writer.
struct BulletinLayout {
  const char* ansiFileName;
  const char* plainFileName;  // also the previous standings that the next run reads
  // The pass's state in the data directory beside the plain form: what the standings were
  // before the game's bulletins last changed, so that a rerun keeps the previous ranks.
  const char* stateFileName;
  // The most bytes that a row of the plain form takes, its line end included: each name at
  // its 25 characters and each number at the widest of its type (6 characters for 16 bits,
  // 11 for 32; the overall rank is at most the table's 999).
  std::size_t mostPlainRowBytes;
  // Writes the title, with the league id, and the column headings.
  void (*writeHeadings)(BulletinPair& bulletin, const Game& game, const char* leagueId);
  // Writes the row of one entry, to the previous rank (0: none) that ends the line.
  void (*writeRow)(BulletinPair& bulletin, const StandingRecord& entry, int overallRank);
};

// The paths of the two forms of a bulletin, as the console shows them.
struct BulletinPaths {
  std::string ansi;
  std::string plain;
};
BulletinPaths bulletinPaths(const BulletinLayout& layout, const std::string& dataDirectory);

// The most bytes that a plain form of `layout` can hold: a full table of its longest rows, and
// the rest of the bulletin at its longest.
std::uint64_t mostPlainFormBytes(const BulletinLayout& layout);

// What a ranking bulletin shows: the standings of its pass in the layout of that pass, in
// the words of its game, for its league and weights.
struct RankingBulletin {
  const BulletinLayout& layout;
  const Game& game;
  const std::string& leagueId;
  const Weights& weights;
  const Ranking& ranking;
};

// What a pass keeps in its state file beside its bulletin, for a rerun over the same game
// bulletins.
struct StateToKeep {
  std::uint64_t bulletins = 0;  // the digest of what the readers took of the game's bulletins
  // The plain form that served as the previous standings, as it stood; none where it was too
  // long to be kept, and no state file then stands for the pass.
  std::optional<std::string_view> previous;
};

// The bytes of both forms of a bulletin as they were written, for a copy of them elsewhere
// (the night of an archive).
struct BulletinBytes {
  std::string ansi;
  std::string plain;
};

// Writes `bulletin` into `directory`, with the date and time of `clock` in its footer, which
// it gives in `footer` where that is given, and the bytes of both forms in `copies` where that
// is given. Waits for the directory's lock at most what is left of `lockWait`. Fails, with
// the message, when a form cannot be replaced. Where `state` is given, the layout's state file
// in `directory` is replaced too, under the lock once both forms are in place: it follows no
// link, replaces any that stands in its place, takes the read rights of the plain form, and is
// not made durable; a failure to replace it fails nothing. Adds to `warnings` what the sysop
// should know of a bulletin that went into place (a form with other hard links, which keep the
// previous bulletin; a state file that could not be kept).
Status writeRankingBulletin(FileReplacer& replacer, Process& process, Clock& clock,
                            LockWait& lockWait, const Directory& directory,
                            const RankingBulletin& bulletin, const StateToKeep* state,
                            std::vector<std::string>* warnings, DateTime* footer = nullptr,
                            BulletinBytes* copies = nullptr);

// Whether writeRankingBulletin could replace both forms of `layout` in `directory`, found
// without writing anything. Fails, with the writer's message, where the writer could not.
Status checkRankingBulletin(FileReplacer& replacer, const Directory& directory,
                            const BulletinLayout& layout);

}  // namespace kvscorer
