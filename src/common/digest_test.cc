#include "common/digest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kvscorer {
namespace {

// Bytes added in pieces of every size give the digest of the same bytes added at once, for
// lengths around the four lanes' block of 32.
TEST(Digest, PiecesGiveTheDigestOfTheWhole) {
  std::string bytes;
  for (int at = 0; at < 200; ++at) bytes += static_cast<char>(at * 37 + 11);
  for (std::size_t length : {0u, 1u, 7u, 8u, 31u, 32u, 33u, 64u, 95u, 200u}) {
    const std::string_view whole(bytes.data(), length);
    for (std::size_t piece = 1; piece <= 40; ++piece) {
      Digest digest;
      for (std::size_t at = 0; at < length; at += piece) digest.add(whole.substr(at, piece));
      EXPECT_EQ(digest.value(), digestOf(whole)) << length << " in pieces of " << piece;
      EXPECT_EQ(digest.size(), length);
    }
  }
}

// Every change of one bit, a byte more or less, and a word moved from one lane to another
// changes the digest, and no two of them give the same one. The digests are pinned, since
// state files keep them: the values of a second implementation, in Python.
TEST(Digest, TellsEveryChangeOfOneByteAndEveryMove) {
  std::string bytes(96, 'x');
  for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>('A' + at % 26);
  std::set<std::uint64_t> seen{digestOf(bytes)};
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = bytes;
      changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
      EXPECT_TRUE(seen.insert(digestOf(changed)).second) << "byte " << at << ", bit " << bit;
    }
  }
  EXPECT_TRUE(seen.insert(digestOf(bytes + '\0')).second);
  EXPECT_TRUE(seen.insert(digestOf(bytes.substr(1))).second);
  const std::string moved = bytes.substr(8, 8) + bytes.substr(0, 8) + bytes.substr(16);
  EXPECT_TRUE(seen.insert(digestOf(moved)).second);
  EXPECT_NE(digestOf(""), digestOf(std::string(1, '\0')));
  EXPECT_EQ(digestOf(""), 0xd7dabda7a546e00du);
  std::string hundred;
  for (int at = 0; at < 100; ++at) hundred += static_cast<char>('A' + at % 26);
  EXPECT_EQ(digestOf(hundred), 0x68f414a6f15695a5u);
}

}  // namespace
}  // namespace kvscorer
