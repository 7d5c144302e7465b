// Finds the first listed record of a name without going through the whole list.
//
// The readers look up every ranking line's name among the records of their pass; the first
// record with an equal name wins. The index keeps, for every distinct name (or its first
// `keyLength` characters), the first record that holds it, in fixed storage beside the
// table. Records are only ever appended during a pass, so adding a record keeps the first
// one of its name.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/standings_table.h"

namespace kvscorer {

class NameIndex {
 public:
  // Indexes records 0 to `count` − 1 of `table` by `field`, each name cut to `keyLength`.
  void build(const StandingsTable& table, int count, NameField StandingRecord::*field,
             std::size_t keyLength = NameField::kWidth);
  // Adds a record appended to the pass; an earlier record of the same name stays first.
  void add(int record);
  // The first record whose name, cut to the key length, equals `name` cut likewise; -1 when
  // there is none, or when records of different names share that key: which of them a
  // cut name stands for cannot be told.
  int find(std::string_view name) const;

 private:
  static constexpr int kSlots = 2048;  // a power of two, at least twice the table
  static std::uint32_t hash(std::string_view key);
  std::string_view keyOf(int record) const;

  const StandingsTable* table_ = nullptr;
  NameField StandingRecord::*field_ = nullptr;
  std::size_t keyLength_ = NameField::kWidth;
  // A record, and a part of its key's hash to skip most comparisons, side by side: a probe
  // reads one word.
  struct Slot {
    std::int16_t record;
    std::uint16_t tag;
  };
  Slot slots_[kSlots];
  std::bitset<kSlots> shared_;  // the key of the slot stands for records of different names
};

}  // namespace kvscorer
