/*
 * Hashes each name into an open-addressed table of record numbers, where a collision moves on to
 * the next slot. The constructor passes the table's records in order to add; add and find both go
 * through slotOf, which gives the slot that holds a key or the empty one where it would go.
 * Nothing is removed, so an empty slot proves that a key is absent. The table is referred to, not
 * copied: it must outlive the index, and the names indexed must not change.
 */
#include "input/name_index.h"

#include <algorithm>
#include <functional>

namespace kvscorer {
namespace {

// The bits of a hash above those that pick a slot.
std::uint16_t checkOf(std::size_t hash) {
  return static_cast<std::uint16_t>(hash >> (sizeof hash * 8 - 16));
}

}  // namespace

NameIndex::NameIndex(const StandingsTable& table, NameKey key) : table_(table), key_(key) {
  // -1 is no record number, so standsAlone is false for a record not yet added.
  std::fill_n(firstOf_, kTableCapacity, std::int16_t{-1});
  for (int record = 0; record < table.count; ++record) add(record);
}

std::size_t NameIndex::slotOf(std::string_view key, std::size_t hash) const {
  const std::uint16_t check = checkOf(hash);
  // The search wraps from slot 2047 to 0 and has no other bound: it ends because some slot is
  // always empty.
  for (std::size_t slot = hash & (kSlots - 1);; slot = (slot + 1) & (kSlots - 1)) {
    const Slot& at = slots_[slot];
    if (at.first == 0) return slot;
    if (at.check != check) continue;
    const std::string_view name = table_.records[at.first - 1].name.view();
    // The caller gives `key` in its shown form already, so only the stored name is converted here.
    if (key_ == NameKey::kAsRead ? name == key : ShownName(name).view() == key) return slot;
  }
}

void NameIndex::add(int record) {
  const std::string_view name = table_.records[record].name.view();
  // `key` may be a view into `shown`, which must therefore live as long as it.
  const ShownName shown = key_ == NameKey::kShownForm ? ShownName(name) : ShownName();
  const std::string_view key = key_ == NameKey::kShownForm ? shown.view() : name;
  const std::size_t hash = std::hash<std::string_view>{}(key);
  Slot& slot = slots_[slotOf(key, hash)];
  if (slot.first == 0) {
    slot = {static_cast<std::uint16_t>(record + 1), checkOf(hash)};
    firstOf_[record] = static_cast<std::int16_t>(record);
    return;
  }
  // The key is there already, with its first record.
  const int first = slot.first - 1;
  firstOf_[record] = static_cast<std::int16_t>(first);
  // Whole names are compared here, not keys: "Node\x01" and "Node\x02" both show as "Node?" and
  // mark the first record as shared, while a second "Twin" does not.
  if (table_.records[first].name.view() != name) shared_[first] = true;
}

int NameIndex::find(std::string_view name) const {
  const ShownName shown = key_ == NameKey::kShownForm ? ShownName(name) : ShownName();
  const std::string_view key = key_ == NameKey::kShownForm ? shown.view() : name;
  const Slot& slot = slots_[slotOf(key, std::hash<std::string_view>{}(key))];
  if (slot.first == 0 || shared_[slot.first - 1]) return -1;
  return slot.first - 1;
}

bool NameIndex::standsAlone(int record) const {
  return firstOf_[record] == record && !shared_[record];
}

}  // namespace kvscorer
