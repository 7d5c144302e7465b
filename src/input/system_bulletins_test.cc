/*
 * Runs the three stages over small bulletins that each test writes itself, then compares the
 * table's records, the console output and the error text. The stages share the one table inside
 * TestRun, so the tests of the score and networth bulletins read the first bulletin before them.
 */
#include "input/system_bulletins.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::gameBulletin;
using testing::systemLine;
using testing::TestRun;

// Names in the table keep their filling to 28 columns, so the expected ones need it too. The name
// must not be longer than 28, or the unsigned difference wraps.
std::string name28(const std::string& name) {
  return name + std::string(28 - name.size(), ' ');
}

class SystemBulletins : public ::testing::Test {
 protected:
  // This kind selects BBSREG.TXT, the file that writeFirst writes; a test that changes the kind
  // must write the other file itself.
  SystemBulletins() { run.settings().gameKind = "BBOO"; }

  void writeFirst(const std::vector<std::string>& lines) {
    run.write("BBSREG.TXT", gameBulletin(lines));
  }
  const StandingRecord& record(int index) { return run.table().records[index]; }

  TestRun run;
};

TEST_F(SystemBulletins, FirstBulletinListsEverySystemInFileOrder) {
  // Ranks out of order and a repeated name, so that any sorting or merging of the systems would
  // show.
  writeFirst({systemLine(2, "Beta"), systemLine(1, "Alpha"), systemLine(3, "Beta")});
  ASSERT_EQ(readSystemFirstBulletin(run.context()), 0);
  EXPECT_EQ(run.table().systemCount, 3);
  EXPECT_EQ(record(0).bbsName.view(), name28("Beta"));
  EXPECT_EQ(record(0).firstCategoryRank, 2);
  EXPECT_EQ(record(1).bbsName.view(), name28("Alpha"));
  EXPECT_EQ(record(2).bbsName.view(), name28("Beta"));
  EXPECT_EQ(record(2).firstCategoryRank, 3);
  EXPECT_TRUE(record(0).playerName.empty());
  EXPECT_EQ(run.out(), "   Working on top systems:\n\r     * Reading DATA/BBSREG.TXT\n");
}

TEST_F(SystemBulletins, GameKindChoosesTheRegionsOrTheLandBulletin) {
  run.write("BBSLAND.TXT", gameBulletin({systemLine(1, "Land")}));
  writeFirst({systemLine(1, "Regions")});
  // Too short, another fourth letter, and a small "o": none of them selects the regions bulletin.
  // Both files exist, so the name in record 0 tells which was read.
  for (const char* gameKind : {"B", "BBOX", "HP", "xxxo"}) {
    run.settings().gameKind = gameKind;
    ASSERT_EQ(readSystemFirstBulletin(run.context()), 0);
    EXPECT_EQ(record(0).bbsName.view(), name28("Land")) << gameKind;
  }
  run.settings().gameKind = "bxxO";
  ASSERT_EQ(readSystemFirstBulletin(run.context()), 0);
  EXPECT_EQ(record(0).bbsName.view(), name28("Regions"));
}

TEST_F(SystemBulletins, ScoreAndNetworthRanksGoToTheListedSystemsByName) {
  writeFirst({systemLine(1, "Alpha"), systemLine(2, "Beta"), systemLine(3, "Gamma"),
              systemLine(4, "Beta")});
  // Any order; a system named twice gets the later rank; an unnamed one keeps 0; a name
  // listed twice goes to its first record.
  run.write("BBSSCORE.TXT",
            gameBulletin({systemLine(1, "Gamma"), systemLine(2, "Beta"), systemLine(3, "Gamma")}));
  run.write("BBSWORTH.TXT", gameBulletin({systemLine(1, "Alpha"), systemLine(2, "Beta")}));
  ASSERT_EQ(readSystemFirstBulletin(run.context()), 0);
  ASSERT_EQ(readSystemScoreBulletin(run.context()), 0);
  ASSERT_EQ(readSystemNetworthBulletin(run.context()), 0);
  EXPECT_EQ(record(0).scoreRank, 0);
  EXPECT_EQ(record(0).networthRank, 1);
  EXPECT_EQ(record(1).scoreRank, 2);
  EXPECT_EQ(record(1).networthRank, 2);
  // Gamma's first line gave 1, and its second overwrote that with 3.
  EXPECT_EQ(record(2).scoreRank, 3);
  EXPECT_EQ(record(2).networthRank, 0);
  EXPECT_EQ(record(3).scoreRank, 0);
  EXPECT_EQ(record(3).networthRank, 0);
}

TEST_F(SystemBulletins, NameTheFirstBulletinLacksIsAMismatch) {
  writeFirst({systemLine(1, "Alpha"), systemLine(2, "Beta")});
  ASSERT_EQ(readSystemFirstBulletin(run.context()), 0);
  // Another name, another case, another last character, and a line ending inside the name.
  for (const std::string& stranger :
       {std::string("Gamma"), std::string("alpha"), "(  3) Alpha" + std::string(22, ' ') + "x",
        std::string("(  3) Alpha")}) {
    // A stranger that begins with "(" is a whole line already: one has its "x" in column 33, the
    // last of the name, and the other ends right after "Alpha", without the filling.
    std::string line = stranger[0] == '(' ? stranger : systemLine(3, stranger);
    run.write("BBSSCORE.TXT", gameBulletin({systemLine(1, "Beta"), line, systemLine(2, "Alpha")}));
    // Otherwise the 1 left by the round before would satisfy the check on Beta below, even if this
    // round wrote nothing.
    run.table().records[1].scoreRank = 0;
    TestRun::Transcript before = run.mark();
    EXPECT_EQ(readSystemScoreBulletin(run.context()), 1) << stranger;
    EXPECT_EQ(run.outSince(before),
              "     * Reading DATA/BBSSCORE.TXT\n"
              "\n   **** BBS not found, mismatch in score files ***\n");
    // Ranks set before the mismatch stay; the lines after it are not read.
    EXPECT_EQ(record(1).scoreRank, 1);
    EXPECT_EQ(record(0).scoreRank, 0);
  }
}

TEST_F(SystemBulletins, WithoutListedSystemsAnyScoreLineIsAMismatch) {
  writeFirst({});
  run.write("BBSSCORE.TXT", gameBulletin({}));
  run.write("BBSWORTH.TXT", gameBulletin({systemLine(1, "Alpha")}));
  ASSERT_EQ(readSystemFirstBulletin(run.context()), 0);
  EXPECT_EQ(run.table().systemCount, 0);
  // An empty list of systems is no failure as long as no line asks for one.
  EXPECT_EQ(readSystemScoreBulletin(run.context()), 0);
  EXPECT_EQ(readSystemNetworthBulletin(run.context()), 1);
}

TEST_F(SystemBulletins, MissingBulletinFailsWithItsPath) {
  EXPECT_EQ(readSystemFirstBulletin(run.context()), 1);
  // The progress line comes before the attempt to open, so it shows even for a missing file.
  EXPECT_EQ(run.out(), "   Working on top systems:\n\r     * Reading DATA/BBSREG.TXT\n");
  EXPECT_EQ(run.err(), "Cannot open bulletin file (DATA/BBSREG.TXT).\n");
}

TEST_F(SystemBulletins, NineHundredNinetyNineSystemsFitAndOneMoreStopsTheRun) {
  std::vector<std::string> lines;
  for (int rank = 1; rank <= 999; ++rank)
    lines.push_back(systemLine(rank, "BBS " + std::to_string(rank)));
  writeFirst(lines);
  ASSERT_EQ(readSystemFirstBulletin(run.context()), 0);
  EXPECT_EQ(run.table().systemCount, 999);
  EXPECT_EQ(run.err(), "");

  // When the 1000th line arrives, 999 records are listed and the table is full. The second reading
  // starts over at record 0, so it does not add to the 999 of the first.
  lines.push_back(systemLine(1000, "BBS 1000"));
  writeFirst(lines);
  EXPECT_EQ(readSystemFirstBulletin(run.context()), 1);
  EXPECT_EQ(run.err(), "Too many entries in DATA/BBSREG.TXT (at most 999).\n");
}

TEST(SystemBulletinsReadError, IsReportedAndNeverTakenForTheEnd) {
  testing::FaultyFileSystem faulty(testing::FileCall::kRead, 1, EIO);
  TestRun run(faulty);
  run.settings().gameKind = "BBOO";
  // The file exists, so the failure comes from the read; taken for the end of the file, it would
  // give an empty list and a result of 0.
  run.write("BBSREG.TXT", gameBulletin({systemLine(1, "Alpha")}));
  EXPECT_EQ(readSystemFirstBulletin(run.context()), 1);
  EXPECT_EQ(run.err(), "Cannot read bulletin file (DATA/BBSREG.TXT).\n");
}

}  // namespace
}  // namespace kvscorer
