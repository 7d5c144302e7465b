/*
 * Fills, pads and resets the fixed records that the readers write a pass into.
 */
#include "common/standings_table.h"

#include <algorithm>

namespace kvscorer {

void NameField::assign(std::string_view text) {
  length_ = static_cast<std::uint8_t>(std::min(text.size(), kWidth));
  // Characters of a longer earlier text may remain beyond length_, where view() does not reach.
  std::copy_n(text.data(), length_, characters_);
}

void NameField::blankFill() {
  std::fill(characters_ + length_, characters_ + kWidth, ' ');
  length_ = kWidth;
}

void clearTable(StandingsTable& table) {
  for (StandingRecord& record : table.records) record = StandingRecord{};
  table.count = 0;
}

}  // namespace kvscorer
