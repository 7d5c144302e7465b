// The state file of a pass (KVSCORES.PRV, KVPLAYER.PRV): what a rerun over the same game
// bulletins needs to write what the run before it wrote. It holds the digest of what the
// readers took of the pass's three game bulletins, the size and digest of the plain form
// that the pass wrote, and the bytes of the plain form that served as the previous standings
// for it (common/digest.h for the digests).
//
// The one description of its format, which can be checked whole:
//
//   KVSCORER STATE
//   version 1
//   pass KVSCORES.TXT                 the plain form of the pass
//   bulletins 0123456789abcdef        the digests in 16 lower-case hexadecimal digits
//   written 4711 0123456789abcdef     the size in decimal digits, then the digest
//   previous 4567                     the size of the bytes that follow
//   ...the bytes of the previous plain form, as they stood...
//   digest 0123456789abcdef           of every byte before this line
//
// Each line ends in LF. A file that is torn anywhere, of another pass or version, or with any
// byte out of this form is no state file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvscorer {

struct PassState {
  std::string_view pass;          // the name of the pass's plain form
  std::uint64_t bulletins = 0;    // of what the readers took of the game's bulletins
  std::uint64_t writtenSize = 0;  // of the plain form that the pass wrote
  std::uint64_t written = 0;
  std::string_view previous;  // the plain form that served as the previous standings
};

// The most bytes of a state file beside the plain form that it keeps: its lines.
inline constexpr std::uint64_t kMostStateLineBytes = 256;

// The bytes of a state file around the plain form that it keeps, which stands between them:
// the lines before it, and the line of the digest after it.
struct StateFileLines {
  std::string head;
  std::string tail;
};
StateFileLines stateFileLines(const PassState& state);

// The state of the pass whose plain form is `pass`, from the whole bytes of its state file;
// none where they are not one, or keep a plain form longer than `mostPrevious`. The views of
// the result look into `bytes`.
std::optional<PassState> parseStateFile(std::string_view bytes, std::string_view pass,
                                        std::uint64_t mostPrevious);

}  // namespace kvscorer
