#include "input/name_index.h"

namespace kvscorer {

NameIndex::NameIndex(const StandingsTable& table, NameKey key) : table_(table), key_(key) {
  if (key_ == NameKey::kShownForm) {
    shownNames_ = std::make_unique<ShownName[]>(kTableCapacity);
  }
  firstRecords_.reserve(kTableCapacity);
  for (int record = 0; record < table.count; ++record) add(record);
}

void NameIndex::add(int record) {
  std::string_view name = table_.records[record].name.view();
  std::string_view key = name;
  if (key_ == NameKey::kShownForm) {
    shownNames_[record] = ShownName(name);
    key = shownNames_[record].view();
  }
  // try_emplace leaves a key that is already there with its first record.
  auto [found, added] = firstRecords_.try_emplace(key, FirstRecord{record, false});
  if (!added && table_.records[found->second.record].name.view() != name) {
    found->second.shared = true;
  }
}

int NameIndex::find(std::string_view name) const {
  auto found = key_ == NameKey::kShownForm ? firstRecords_.find(ShownName(name).view())
                                           : firstRecords_.find(name);
  if (found == firstRecords_.end() || found->second.shared) return -1;
  return found->second.record;
}

}  // namespace kvscorer
