#include "input/name_index.h"

#include <cstring>

namespace kvscorer {

NameIndex::NameIndex(const StandingsTable& table, NameKey key) : table_(table), key_(key) {
  firstRecords_.reserve(kTableCapacity);
  for (int record = 0; record < table.count; ++record) add(record);
}

std::string_view NameIndex::keep(std::string_view key) {
  if (key.empty()) return {};
  char* copy = static_cast<char*>(arena_.allocate(key.size(), 1));
  std::memcpy(copy, key.data(), key.size());
  return std::string_view(copy, key.size());
}

void NameIndex::add(int record) {
  std::string_view name = table_.records[record].name.view();
  std::string_view key = key_ == NameKey::kShownForm ? keep(ShownName(name).view()) : name;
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

bool NameIndex::standsAlone(int record) const {
  return find(table_.records[record].name.view()) == record;
}

}  // namespace kvscorer
