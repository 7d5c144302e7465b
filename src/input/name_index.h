// Finds the first listed record of a name without going through the whole list.
//
// The readers look up every ranking line's name among the entries of their pass; the first
// record with an equal name wins. The index keeps, for every distinct name (or its first
// `keyLength` characters), the first record that holds it. Its keys are views of the names
// in the table, whose records stay in place for the whole pass, and its nodes come from
// storage inside the index rather than from the heap one by one. Records are only ever
// appended during a pass, so adding a record keeps the first one of its name.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <unordered_map>

#include "input/standings_table.h"

namespace kvscorer {

class NameIndex {
 public:
  // Indexes the entries of `table` by their names, each cut to `keyLength`.
  explicit NameIndex(const StandingsTable& table, std::size_t keyLength = NameField::kWidth);
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  // Adds a record appended to the pass; an earlier record of the same name stays first.
  void add(int record);
  // The first record whose name, cut to the key length, equals `name` cut likewise; -1 when
  // there is none, or when records of different names share that key: which of them a cut
  // name stands for cannot be told.
  int find(std::string_view name) const;

 private:
  struct FirstRecord {
    int record;
    bool shared;  // records of other names have the same key
  };

  const StandingsTable& table_;
  std::size_t keyLength_;
  alignas(std::max_align_t) std::byte storage_[kTableCapacity * 64];
  std::pmr::monotonic_buffer_resource arena_{storage_, sizeof storage_};
  std::pmr::unordered_map<std::string_view, FirstRecord> firstRecords_{&arena_};
};

}  // namespace kvscorer
