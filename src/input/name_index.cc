#include "input/name_index.h"

#include <algorithm>
#include <cstring>

namespace kvscorer {

static_assert(kTableCapacity * 2 <= 2048, "the index must stay at most half full");

std::uint32_t NameIndex::hash(std::string_view key) {
  // Eight characters at a time, each step a multiply and a shift to mix them in. A key of 17
  // to 32 characters, as the usual widths are (28 characters of a name field, 25 of a shown
  // name), is four words read at fixed places, the last ones overlapping, each multiplied
  // apart and the four folded together: no loop and no chain of steps.
  const char* text = key.data();
  std::size_t size = key.size();
  auto wordAt = [text](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, text + at, 8);
    return word;
  };
  if (size > 16 && size <= 32) {
    std::uint64_t folded = (wordAt(0) * 0x9E3779B97F4A7C15ull) ^
                           (wordAt(8) * 0xFF51AFD7ED558CCDull) ^
                           (wordAt(size > 24 ? 16 : size - 16) * 0xC4CEB9FE1A85EC53ull) ^
                           (wordAt(size - 8) * 0xD6E8FEB86659FD93ull) ^ size;
    folded ^= folded >> 29;
    return static_cast<std::uint32_t>((folded * 0x94D049BB133111EBull) >> 32);
  }
  std::uint64_t value = 0x9E3779B97F4A7C15ull ^ size;
  auto mix = [&value](std::uint64_t word) {
    value = (value ^ word) * 0xFF51AFD7ED558CCDull;
    value ^= value >> 32;
  };
  std::uint64_t last = 0;
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) mix(wordAt(at));
    last = wordAt(size - 8);
  } else if (size >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, text, 4);
    std::memcpy(&tail, text + size - 4, 4);
    last = head | static_cast<std::uint64_t>(tail) << 32;
  } else {
    for (std::size_t at = 0; at < size; ++at) {
      last |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[at])) << (8 * at);
    }
  }
  value = (value ^ last) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>(value ^ (value >> 29));
}

std::string_view NameIndex::keyOf(int record) const {
  return (table_->records[record].*field_).view().substr(0, keyLength_);
}

void NameIndex::build(const StandingsTable& table, int count, NameField StandingRecord::*field,
                      std::size_t keyLength) {
  table_ = &table;
  field_ = field;
  keyLength_ = keyLength;
  std::fill(std::begin(slots_), std::end(slots_), Slot{-1, 0});
  shared_.reset();
  for (int record = 0; record < count; ++record) add(record);
}

void NameIndex::add(int record) {
  std::string_view key = keyOf(record);
  std::uint32_t keyHash = hash(key);
  for (std::uint32_t slot = keyHash;; ++slot) {
    slot &= kSlots - 1;
    if (slots_[slot].record < 0) {
      slots_[slot] = {static_cast<std::int16_t>(record), static_cast<std::uint16_t>(keyHash >> 16)};
      return;
    }
    if (slots_[slot].tag == static_cast<std::uint16_t>(keyHash >> 16) &&
        keyOf(slots_[slot].record) == key) {
      const NameField& first = table_->records[slots_[slot].record].*field_;
      if (first.view() != (table_->records[record].*field_).view()) shared_.set(slot);
      return;
    }
  }
}

int NameIndex::find(std::string_view name) const {
  std::string_view key = name.substr(0, keyLength_);
  std::uint32_t keyHash = hash(key);
  for (std::uint32_t slot = keyHash;; ++slot) {
    slot &= kSlots - 1;
    if (slots_[slot].record < 0) return -1;
    if (slots_[slot].tag == static_cast<std::uint16_t>(keyHash >> 16) &&
        keyOf(slots_[slot].record) == key) {
      return shared_.test(slot) ? -1 : slots_[slot].record;
    }
  }
}

}  // namespace kvscorer
