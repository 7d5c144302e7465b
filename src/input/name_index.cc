#include "input/name_index.h"

namespace kvscorer {

NameIndex::NameIndex(const StandingsTable& table, std::size_t keyLength)
    : table_(table), keyLength_(keyLength) {
  firstRecords_.reserve(kTableCapacity);
  for (int record = 0; record < table.count; ++record) add(record);
}

void NameIndex::add(int record) {
  std::string_view name = table_.records[record].name.view();
  // try_emplace leaves a key that is already there with its first record.
  auto [found, added] =
      firstRecords_.try_emplace(name.substr(0, keyLength_), FirstRecord{record, false});
  if (!added && table_.records[found->second.record].name.view() != name) {
    found->second.shared = true;
  }
}

int NameIndex::find(std::string_view name) const {
  auto found = firstRecords_.find(name.substr(0, keyLength_));
  if (found == firstRecords_.end() || found->second.shared) return -1;
  return found->second.record;
}

}  // namespace kvscorer
