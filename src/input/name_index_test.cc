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

// In their shown form, the 25 characters that a row shows with control bytes as "?", names
// of different records may share a key: such a key stands for none of them, while records
// of the very same name are one name. Both sides are compared in their shown form.
TEST(NameIndex, ShownFormOfRecordsOfDifferentNamesStandsForNone) {
  StandingsTable table;
  const std::string names[] = {"Alpha" + std::string(23, ' '),
                               std::string(25, 'n') + "xyz",
                               "Bob",
                               std::string(25, 'n') + "abc",
                               "Twin",
                               "Twin",
                               "Bell\x07\x1b]52;c;aGk=\x07",
                               "Node\x01",
                               "Node\x02",
                               "Tab\t"};
  for (int index = 0; index < 10; ++index) table.records[index].name.assign(names[index]);
  table.count = 10;
  NameIndex index(table, NameKey::kShownForm);
  EXPECT_EQ(index.find("Alpha" + std::string(23, ' ')), 0);
  EXPECT_EQ(index.find("alpha" + std::string(23, ' ')), -1);
  EXPECT_EQ(index.find(std::string(25, 'n') + "   "), -1);
  // A name shorter than 25 characters is compared whole.
  EXPECT_EQ(index.find("Bob" + std::string(25, ' ')), -1);
  EXPECT_EQ(index.find("Bob"), 2);
  EXPECT_EQ(index.find("Twin"), 4);
  // A row shows the control bytes as "?"; a name read with them finds the same record.
  EXPECT_EQ(index.find("Bell?"
                       "?]52;c;aGk=?"),
            6);
  EXPECT_EQ(index.find("Bell\x07\x1b]52;c;aGk=\x07"), 6);
  EXPECT_EQ(index.find("Bell?\x1b]52;c;aGk=?"), 6);
  EXPECT_EQ(index.find("Node?"), -1);
  EXPECT_EQ(index.find("Node\x01"), -1);
  EXPECT_EQ(index.find("Tab?"), 9);
  // A record appended later that shows as an indexed name makes it stand for none.
  table.records[10].name.assign("Tab?");
  index.add(10);
  EXPECT_EQ(index.find("Tab?"), -1);
}

// Between the game's bulletins, names are compared as read: control bytes and all.
TEST(NameIndex, NamesAsReadKeepTheirControlBytes) {
  StandingsTable table;
  const std::string names[] = {"Node\x01", "Node\x02", "Node?"};
  for (int index = 0; index < 3; ++index) table.records[index].name.assign(names[index]);
  table.count = 3;
  NameIndex index(table);
  EXPECT_EQ(index.find("Node\x01"), 0);
  EXPECT_EQ(index.find("Node\x02"), 1);
  EXPECT_EQ(index.find("Node?"), 2);
  EXPECT_EQ(index.find("Node\x03"), -1);
}

}  // namespace
}  // namespace kvscorer
