#include "common/digest.h"

#include <bit>
#include <cstring>

namespace kvscorer {
namespace {

constexpr std::uint64_t kPrime = 0x100000001b3u;  // FNV-1a's
// The primes of a lane's round, which mix every bit of a word into every bit above it, and
// by the rotation into those below it too.
constexpr std::uint64_t kRoundPrime = 0x9e3779b185ebca87u;
constexpr std::uint64_t kWordPrime = 0xc2b2ae3d27d4eb4fu;

// The eight bytes at `bytes`, the first the least significant, on every host.
std::uint64_t wordAt(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Spreads every bit of the folded lanes over the whole digest (the finaliser of MurmurHash3).
std::uint64_t mixed(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdu;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53u;
  value ^= value >> 33;
  return value;
}

}  // namespace

void Digest::addBlock(const unsigned char* block) {
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    const std::uint64_t sum = lanes_[lane] + wordAt(block + 8 * lane) * kWordPrime;
    lanes_[lane] = (sum << 31 | sum >> 33) * kRoundPrime;
  }
}

void Digest::add(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  length_ += left;
  if (pendingCount_ > 0) {
    const std::size_t taken = left < kBlock - pendingCount_ ? left : kBlock - pendingCount_;
    std::memcpy(pending_ + pendingCount_, at, taken);
    pendingCount_ += taken;
    at += taken;
    left -= taken;
    if (pendingCount_ < kBlock) return;
    addBlock(pending_);
    pendingCount_ = 0;
  }
  for (; left >= kBlock; at += kBlock, left -= kBlock) addBlock(at);
  std::memcpy(pending_, at, left);
  pendingCount_ = left;
}

void Digest::addNumber(std::uint64_t number) {
  unsigned char bytes[8];
  for (unsigned char& byte : bytes) {
    byte = static_cast<unsigned char>(number);
    number >>= 8;
  }
  add(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::uint64_t Digest::value() const {
  std::uint64_t folded = kOffset;
  for (std::uint64_t lane : lanes_) folded = (folded ^ lane) * kPrime;
  for (std::size_t at = 0; at < pendingCount_; ++at) folded = (folded ^ pending_[at]) * kPrime;
  folded = (folded ^ length_) * kPrime;
  return mixed(folded);
}

std::uint64_t digestOf(std::string_view bytes) {
  Digest digest;
  digest.add(bytes);
  return digest.value();
}

}  // namespace kvscorer
