// Finds the first listed record of a name without going through the whole list.
//
// The readers look up every ranking line's name among the entries of their pass; the first
// record with an equal name wins. The index keeps, for every distinct key, the first record
// that holds it. A key is the name as read, or, for the previous standings, the name's shown
// form (common/shown_name.h): a row of a ranking bulletin shows only that, so both sides are
// compared by it. Keys of names as read are views of the names in the table, whose records
// stay in place for the whole pass; shown forms, and the index's nodes, come from storage
// inside the index rather than from the heap one by one. Records are only ever appended during a
// pass, so adding a record keeps the first one of its key.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <unordered_map>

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
  struct FirstRecord {
    int record;
    bool shared;  // records of other names have the same key
  };

  // A copy of `key` in the index's own storage.
  std::string_view keep(std::string_view key);

  const StandingsTable& table_;
  NameKey key_;
  // The nodes and buckets of a full table, and the shown forms of its names where they are
  // the keys.
  alignas(std::max_align_t) std::byte storage_[kTableCapacity * (64 + kShownNameLength)];
  std::pmr::monotonic_buffer_resource arena_{storage_, sizeof storage_};
  std::pmr::unordered_map<std::string_view, FirstRecord> firstRecords_{&arena_};
};

}  // namespace kvscorer
