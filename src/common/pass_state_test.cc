#include "common/pass_state.h"

#include <gtest/gtest.h>

#include <string>

namespace kvscorer {
namespace {

const PassState kState{"KVSCORES.TXT", 0x0123456789abcdefu, 781, 0xfedcba9876543210u,
                       "(  1) Alpha"};

std::string stateFile(const PassState& state) {
  const StateFileLines lines = stateFileLines(state);
  return lines.head + std::string(state.previous) + lines.tail;
}

// The whole file, byte for byte: the format is stored, and read back by later versions. (The
// digest is a second implementation's, in Python.)
TEST(PassState, FileHoldsItsLinesAroundThePlainFormItKeeps) {
  EXPECT_EQ(stateFile(kState),
            "KVSCORER STATE\n"
            "version 1\n"
            "pass KVSCORES.TXT\n"
            "bulletins 0123456789abcdef\n"
            "written 781 fedcba9876543210\n"
            "previous 11\n"
            "(  1) Alpha"
            "digest d222fd15f1af818d\n");
  const std::string bytes = stateFile(kState);
  const std::optional<PassState> state = parseStateFile(bytes, "KVSCORES.TXT", 11);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->pass, kState.pass);
  EXPECT_EQ(state->bulletins, kState.bulletins);
  EXPECT_EQ(state->writtenSize, kState.writtenSize);
  EXPECT_EQ(state->written, kState.written);
  EXPECT_EQ(state->previous, kState.previous);

  // No plain form kept (no previous run), and one that holds the lines' own words.
  for (std::string_view previous :
       {std::string_view(""), std::string_view("digest 0\nprevious 3\n")}) {
    PassState other = kState;
    other.previous = previous;
    const std::string otherBytes = stateFile(other);
    const std::optional<PassState> read = parseStateFile(otherBytes, "KVSCORES.TXT", 100);
    ASSERT_TRUE(read.has_value()) << previous;
    EXPECT_EQ(read->previous, previous);
  }
}

// A file torn at any byte, with any byte changed, with a byte more, of the other pass, of
// another version, or keeping a plain form longer than the pass's layout writes is none.
TEST(PassState, AnythingButAWholeFileOfThePassIsNone) {
  const std::string bytes = stateFile(kState);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(parseStateFile(bytes.substr(0, size), "KVSCORES.TXT", 100)) << size;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    EXPECT_FALSE(parseStateFile(changed, "KVSCORES.TXT", 100)) << at;
  }
  EXPECT_FALSE(parseStateFile(bytes + "\n", "KVSCORES.TXT", 100));
  EXPECT_FALSE(parseStateFile(bytes, "KVPLAYER.TXT", 100));
  EXPECT_FALSE(parseStateFile(bytes, "KVSCORES.TXT", 10));
  std::string otherVersion = bytes;
  otherVersion.replace(otherVersion.find("version 1"), 9, "version 2");
  EXPECT_FALSE(parseStateFile(otherVersion, "KVSCORES.TXT", 100));
}

}  // namespace
}  // namespace kvscorer
