#include "input/name_index.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

TEST(NameIndex, FindsTheFirstRecordOfANameAndKeepsItFirstWhenRecordsAreAdded) {
  StandingsTable table;
  const char* const names[] = {"Beta", "Alpha", "Beta", "beta", ""};
  for (int index = 0; index < 5; ++index) table.records[index].name.assign(names[index]);
  table.count = 3;
  NameIndex index(table);
  EXPECT_EQ(index.find("Beta"), 0);
  EXPECT_EQ(index.find("Alpha"), 1);
  EXPECT_EQ(index.find("beta"), -1);
  EXPECT_EQ(index.find("Beta "), -1);
  index.add(3);
  index.add(4);
  EXPECT_EQ(index.find("beta"), 3);
  EXPECT_EQ(index.find(""), 4);
}

TEST(NameIndex, HoldsAFullTable) {
  StandingsTable table;
  for (int index = 0; index < kTableCapacity; ++index) {
    table.records[index].name.assign("BBS " + std::to_string(index));
  }
  table.count = kTableCapacity;
  NameIndex index(table);
  for (int record = 0; record < kTableCapacity; ++record) {
    ASSERT_EQ(index.find("BBS " + std::to_string(record)), record);
  }
  EXPECT_EQ(index.find("BBS 999"), -1);
}

// Cut to the 25 characters that a row shows, names of different records may share a key:
// such a key stands for none of them, while records of the very same name are one name.
TEST(NameIndex, KeyOfRecordsOfDifferentNamesStandsForNone) {
  StandingsTable table;
  const std::string names[] = {"Alpha" + std::string(23, ' '),
                               std::string(25, 'n') + "xyz",
                               "Bob",
                               std::string(25, 'n') + "abc",
                               "Twin",
                               "Twin"};
  for (int index = 0; index < 6; ++index) table.records[index].name.assign(names[index]);
  table.count = 6;
  NameIndex index(table, 25);
  EXPECT_EQ(index.find("Alpha" + std::string(23, ' ')), 0);
  EXPECT_EQ(index.find("alpha" + std::string(23, ' ')), -1);
  EXPECT_EQ(index.find(std::string(25, 'n') + "   "), -1);
  // A name shorter than 25 characters is compared whole.
  EXPECT_EQ(index.find("Bob" + std::string(25, ' ')), -1);
  EXPECT_EQ(index.find("Bob"), 2);
  EXPECT_EQ(index.find("Twin"), 4);
}

}  // namespace
}  // namespace kvscorer
