#include "input/name_index.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

TEST(NameIndex, FindsTheFirstRecordOfANameAndKeepsItFirstWhenRecordsAreAdded) {
  StandingsTable table;
  const char* const names[] = {"Beta", "Alpha", "Beta", "beta", ""};
  for (int index = 0; index < 5; ++index) table.records[index].playerName.assign(names[index]);
  NameIndex index;
  index.build(table, 3, &StandingRecord::playerName);
  EXPECT_EQ(index.find("Beta"), 0);
  EXPECT_EQ(index.find("Alpha"), 1);
  EXPECT_EQ(index.find("beta"), -1);
  EXPECT_EQ(index.find("Beta "), -1);
  index.add(3);
  index.add(4);
  EXPECT_EQ(index.find("beta"), 3);
  EXPECT_EQ(index.find(""), 4);
}

TEST(NameIndex, HoldsAFullTableOfNamesThatShareTheirHashSlots) {
  StandingsTable table;
  for (int index = 0; index < kTableCapacity; ++index) {
    table.records[index].bbsName.assign("BBS " + std::to_string(index));
  }
  NameIndex index;
  index.build(table, kTableCapacity, &StandingRecord::bbsName);
  for (int record = 0; record < kTableCapacity; ++record) {
    ASSERT_EQ(index.find("BBS " + std::to_string(record)), record);
  }
  EXPECT_EQ(index.find("BBS 999"), -1);
}

}  // namespace
}  // namespace kvscorer
