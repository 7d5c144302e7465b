// The standings table: the one in-memory store of a run.
//
// During the system pass each record in use stands for a system, during the player pass the
// same records, cleared, stand for players. Records are never allocated one by one: the
// table is one fixed array, and a record at or beyond the count is in its start state (both
// names empty, every number 0) until a reader lists an entry in it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvscorer {

// The most entries that a pass can list: the largest overall rank that still fits the
// three-digit rank field that the next run reads back.
inline constexpr int kTableCapacity = 999;

// A text field of 30 characters: a name of at most 28 characters, or a player's BBS name
// filled with blanks to the full 30.
class NameField {
 public:
  static constexpr std::size_t kWidth = 30;

  // Clears the field and puts `text` in it, cut to the width.
  void assign(std::string_view text);
  // Blank fill: puts blanks after the text until the field is full.
  void blankFill();
  std::string_view view() const { return std::string_view(characters_, length_); }
  bool empty() const { return length_ == 0; }

 private:
  char characters_[kWidth] = {};
  std::uint8_t length_ = 0;
};

// What the previous standings say of an entry.
enum class PreviousStanding : std::uint8_t {
  kNotListed,  // no row of the previous standings names it
  kRanked,     // a row names it: its previous rank is that row's (0 where the row's rank field
               // holds no digits)
  kShared,     // other entries show the same name, so that no row can stand for this one: it
               // takes no previous rank
};

struct StandingRecord {
  // The entry's own name: the system's in the system pass, the player's in the player pass.
  // Every look-up of a pass compares it.
  NameField name;
  // The name of a player's BBS, filled with blanks to 30 characters; empty for a system.
  NameField bbsName;
  std::int16_t firstCategoryRank = 0;
  std::int16_t scoreRank = 0;
  std::int16_t networthRank = 0;
  std::int16_t previousRank = 0;  // 0: none
  PreviousStanding previousStanding = PreviousStanding::kNotListed;
  std::int32_t firstCategoryPoints = 0;
  std::int32_t scorePoints = 0;
  std::int32_t networthPoints = 0;
  std::int32_t totalPoints = 0;
};

struct StandingsTable {
  StandingRecord records[kTableCapacity];
  int count = 0;  // the records in use in the current pass
};

// Clear table: returns every record to its start state, and the count to 0.
void clearTable(StandingsTable& table);

}  // namespace kvscorer
