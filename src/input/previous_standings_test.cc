#include "input/previous_standings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "input/name_index.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::dosLines;
using testing::TestRun;

// Rows as the plain forms of the bulletins write them: "(%3d) " and the first 25
// characters of the name, then four blanks.
std::string row(int rank, const std::string& name) {
  char text[128];
  std::snprintf(text, sizeof text, "(%3d) %.25s    %4d   rest", rank, name.c_str(), 17);
  return text;
}

std::string name28(const std::string& name) {
  return name + std::string(28 - name.size(), ' ');
}

class PreviousStandings : public ::testing::Test {
 protected:
  void listSystems(const std::vector<std::string>& names) {
    for (std::size_t index = 0; index < names.size(); ++index) {
      run.table().records[index].bbsName.assign(names[index]);
    }
    run.table().systemCount = static_cast<int>(names.size());
  }
  int previousRank(int index) { return run.table().records[index].previousRank; }

  TestRun run;
};

TEST_F(PreviousStandings, MatchingRowsGiveTheirPrintedRank) {
  const std::string longName =
      "The Extraordinarily Long B"
      "BS";  // 28 characters
  listSystems({name28("Alpha"), name28("Beta"), name28("Gamma"), longName, name28("Alpha")});
  run.write("KVSCORES.TXT",
            dosLines({"Kelvaran Scorer 1.0 by Vozavor Zodod", "", row(1, name28("Beta")),
                      row(1, name28("Gone BBS")), row(2, longName), row(3, name28("Alpha")),
                      row(4, name28("Beta")), "", "(  9) " + name28("Gamma")}));
  ASSERT_EQ(readSystemPreviousStandings(run.context()), 0);
  EXPECT_EQ(run.out(), "     * Reading old KVSCORES.TXT\n");
  EXPECT_EQ(previousRank(0), 3);
  // A later row of the same name stands.
  EXPECT_EQ(previousRank(1), 4);
  // Rows after the first block are not read.
  EXPECT_EQ(previousRank(2), 0);
  // A name that uses its 26th to 28th characters is found by the 25 that a row shows.
  EXPECT_EQ(previousRank(3), 2);
  // Of two records of one name only the first gets the rank.
  EXPECT_EQ(previousRank(4), 0);
}

TEST_F(PreviousStandings, MissingFileOrNoRowsChangeNothing) {
  listSystems({name28("Alpha")});
  ASSERT_EQ(readSystemPreviousStandings(run.context()), 0);
  EXPECT_EQ(previousRank(0), 0);
  run.write("KVSCORES.TXT", dosLines({"Kelvaran Scorer 1.0 by Vozavor Zodod", "", "footer"}));
  ASSERT_EQ(readSystemPreviousStandings(run.context()), 0);
  EXPECT_EQ(previousRank(0), 0);
  EXPECT_EQ(run.out(), "     * Reading old KVSCORES.TXT\n     * Reading old KVSCORES.TXT\n");
  EXPECT_EQ(run.err(), "");
}

TEST_F(PreviousStandings, RowWithoutDigitsClearsTheRank) {
  listSystems({name28("Alpha")});
  run.write("KVSCORES.TXT", dosLines({row(5, name28("Alpha")), "(  -) " + name28("Alpha")}));
  ASSERT_EQ(readSystemPreviousStandings(run.context()), 0);
  EXPECT_EQ(previousRank(0), 0);
}

TEST_F(PreviousStandings, PlayerPassComparesPlayerNamesAndStartsFromZero) {
  StandingRecord* players = run.table().records;
  players[0].playerName.assign(name28("Sir Galen"));
  players[0].bbsName.assign(name28("Old Tam"));
  players[0].previousRank = 7;
  players[1].playerName.assign(name28("Old Tam"));
  players[1].previousRank = 7;
  run.table().playerCount = 2;
  run.write("KVPLAYER.TXT", dosLines({row(2, name28("Old Tam"))}));
  ASSERT_EQ(readPlayerPreviousStandings(run.context()), 0);
  EXPECT_EQ(run.out(), "     * Reading old KVPLAYER.TXT\n");
  EXPECT_EQ(previousRank(0), 0);
  EXPECT_EQ(previousRank(1), 2);
}

// A row shows 25 characters of a name. Where entries of different names share those 25, a
// row cannot tell which of them it stands for: none of them takes it, rather than one taking
// another's rank. Entries of the very same name are one name: the first of them takes it.
TEST_F(PreviousStandings, RowThatCouldStandForEntriesOfDifferentNamesIsTakenByNone) {
  listSystems({name28("Starfall Outpost BBS Node 9"), name28("Starfall Outpost BBS Node 8"),
               name28("Twin"), name28("Twin"), name28("Riverside Data Hub")});
  run.write("KVSCORES.TXT",
            dosLines({row(1, name28("Starfall Outpost BBS Node 9")),
                      row(2, name28("Starfall Outpost BBS Node 8")), row(3, name28("Twin")),
                      row(4, name28("Riverside Data Hub"))}));
  ASSERT_EQ(readSystemPreviousStandings(run.context()), 0);
  EXPECT_EQ(previousRank(0), 0);
  EXPECT_EQ(previousRank(1), 0);
  EXPECT_EQ(previousRank(2), 3);
  EXPECT_EQ(previousRank(3), 0);
  EXPECT_EQ(previousRank(4), 4);
}

// Only a missing file, or a directory in its place, means that there was no previous run.
// A file that stands there but cannot be read to its end fails the pass, so that its ranks
// are never taken for none.
TEST_F(PreviousStandings, FileThatCannotBeReadFailsThePass) {
  listSystems({name28("Alpha")});
  std::filesystem::create_directory(run.file("KVSCORES.TXT"));
  EXPECT_EQ(readSystemPreviousStandings(run.context()), 0);
  std::filesystem::remove(run.file("KVSCORES.TXT"));
  ASSERT_EQ(::mkfifo(run.file("KVSCORES.TXT").c_str(), 0644), 0);
  EXPECT_EQ(readSystemPreviousStandings(run.context()), 1);
  EXPECT_EQ(run.err(), "Cannot read bulletin file (DATA/KVSCORES.TXT).\n");
}

TEST(PreviousStandingsReadError, FailsThePassInsteadOfEndingTheFileEarly) {
  testing::FaultyFileSystem faulty(testing::FileCall::kRead, 2, EIO);
  TestRun run(faulty);
  std::string rows;
  for (int rank = 1; rank <= 999; ++rank)
    rows += row(rank, name28("S" + std::to_string(rank))) + "\r\n";
  run.write("KVPLAYER.TXT", rows);
  EXPECT_EQ(readPlayerPreviousStandings(run.context()), 1);
  EXPECT_EQ(run.err(), "Cannot read bulletin file (DATA/KVPLAYER.TXT).\n");
}

TEST(ShownNameIndex, ComparesTheFirstTwentyFiveCharacters) {
  StandingsTable table;
  const std::string names[] = {"Alpha" + std::string(23, ' '), std::string(25, 'n') + "xyz", "Bob"};
  for (int index = 0; index < 3; ++index) table.records[index].bbsName.assign(names[index]);
  NameIndex index;
  index.build(table, 3, &StandingRecord::bbsName, 25);
  EXPECT_EQ(index.find("Alpha" + std::string(23, ' ')), 0);
  EXPECT_EQ(index.find(std::string(25, 'n') + "   "), 1);
  EXPECT_EQ(index.find("alpha" + std::string(23, ' ')), -1);
  // A name shorter than 25 characters is compared whole.
  EXPECT_EQ(index.find("Bob" + std::string(25, ' ')), -1);
}

}  // namespace
}  // namespace kvscorer
