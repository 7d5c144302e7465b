// Finds the first listed record of a name without going through the whole list.
//
// The readers look up every ranking line's name among the entries of their pass; the first
// record with an equal name wins. The index keeps, for every distinct key, the first record
// that holds it. A key is the name as read, or, for the previous standings, the name's shown
// form (common/shown_name.h): a row of a ranking bulletin shows only that, so both sides are
// compared by it. The index holds record numbers only and compares keys against the names in
// the table, whose records stay in place for the whole pass. Records are only ever appended
// during a pass, so adding a record keeps the first one of its key.
//
// Hand-made: an open-addressed table of record numbers (11 KB) in place of a std::unordered_map
// of the names (89 KB of nodes): 1.1 million fewer instructions and 70 KB less peak memory per
// full-scale run (HACKING.md, "Benchmarks").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/shown_name.h"
#include "common/standings_table.h"

namespace kvscorer {

enum class NameKey {
  kAsRead,     // the whole name, byte for byte
  kShownForm,  // the name as a row shows it
};

class NameIndex {
 public:
  // Indexes the entries of `table` by the `key` of their names.
  explicit NameIndex(const StandingsTable& table, NameKey key = NameKey::kAsRead);
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  // Adds a record appended to the pass; an earlier record of the same key stays first.
  void add(int record);
  // The first record whose key equals the key of `name`; -1 when there is none, or when
  // records of different names share that key: which of them the key stands for cannot be
  // told.
  int find(std::string_view name) const;
  // Whether `record` is the one that its key stands for: the first of its name, and no other
  // name shares its key.
  bool standsAlone(int record) const;

 private:
  // Over twice the records of a full table, and a power of two: a look-up mostly finds its
  // key, or an empty slot, at the first slot that it tries.
  static constexpr std::size_t kSlots = 2048;
  struct Slot {
    std::uint16_t first = 0;  // the first record of the key, plus 1; 0 where the slot is empty
    std::uint16_t check = 0;  // more bits of the key's hash, compared before the key itself
  };

  // The slot of `key`, whose hash is `hash`: the one that holds it, or the empty one where it
  // would go.
  std::size_t slotOf(std::string_view key, std::size_t hash) const;

  const StandingsTable& table_;
  NameKey key_;
  Slot slots_[kSlots];
  // For each record added: the first record of its key; and for a first record, whether
  // records of other names share its key.
  std::int16_t firstOf_[kTableCapacity];
  bool shared_[kTableCapacity] = {};
};

}  // namespace kvscorer
