/*
 * Runs the bulletin readers on small bulletins written to a test directory and inspects the table
 * records and messages that result. The SystemBulletins fixture covers the pass in which an
 * unlisted name stops the run, PlayerBulletins the one in which it is appended. Both read the
 * first bulletin before the category ranks, and find a record by its index, which follows the
 * order of listing. Separate tests cover quotedName and a failing read.
 */
#include "input/game_bulletins.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

// The pass, reading its score and networth ranks from the bulletin `name`.
PassDescription reading(PassDescription pass, const char* name) {
  // Both names are set, so the given file is read whichever category is asked for; the category
  // then decides only which rank field it fills.
  pass.scoreBulletin = pass.networthBulletin = name;
  return pass;
}

using testing::gameBulletin;
using testing::playerLine;
using testing::systemLine;
using testing::TestRun;

// Gives the name as a full line holds it, 28 characters wide. The name must not be longer: the
// unsigned subtraction would wrap to a huge count.
std::string name28(const std::string& name) {
  return name + std::string(28 - name.size(), ' ');
}

// The same for any width, with the same limit on the name's length.
std::string padded(const std::string& name, std::size_t width) {
  return name + std::string(width - name.size(), ' ');
}

// Keeps one TestRun for each test, so files written and ranks set by one test do not reach
// another.
class SystemBulletins : public ::testing::Test {
 protected:
  void writeFirst(const std::vector<std::string>& lines) {
    run.write("BBSREG.TXT", gameBulletin(lines));
  }
  Status readFirst() {
    // readFirstBulletin appends at the current count, so a test that reads twice needs the table
    // emptied in between.
    clearTable(run.table());
    return readFirstBulletin(run.fileSystem(), run.dataDirectory(), run.settings().systems,
                             run.table());
  }
  Status readRanks(const char* name, Category category) {
    return readCategoryRanks(run.fileSystem(), run.dataDirectory(),
                             reading(run.settings().systems, name), category, run.table());
  }
  const StandingRecord& record(int index) { return run.table().records[index]; }

  TestRun run;
};

TEST_F(SystemBulletins, FirstBulletinListsEverySystemInFileOrder) {
  // The ranks are out of order and Beta comes twice, so sorting by rank or merging equal names
  // would both show up.
  writeFirst({systemLine(2, "Beta"), systemLine(1, "Alpha"), systemLine(3, "Beta")});
  ASSERT_TRUE(readFirst().ok());
  EXPECT_EQ(run.table().count, 3);
  EXPECT_EQ(record(0).name.view(), name28("Beta"));
  EXPECT_EQ(record(0).firstCategoryRank, 2);
  EXPECT_EQ(record(1).name.view(), name28("Alpha"));
  EXPECT_EQ(record(2).name.view(), name28("Beta"));
  EXPECT_EQ(record(2).firstCategoryRank, 3);
  // The system pass reads no second name, so the field is not even filled with blanks.
  EXPECT_TRUE(record(0).bbsName.empty());
}

TEST_F(SystemBulletins, ScoreAndNetworthRanksGoToTheListedSystemsByName) {
  writeFirst({systemLine(1, "Alpha"), systemLine(2, "Beta"), systemLine(3, "Gamma"),
              systemLine(4, "Beta")});
  // Any order; a system named twice gets the later rank; an unnamed one keeps 0; a name
  // listed twice goes to its first record.
  run.write("BBSSCORE.TXT",
            gameBulletin({systemLine(1, "Gamma"), systemLine(2, "Beta"), systemLine(3, "Gamma")}));
  // Gamma is left out here, so its networth rank must stay 0 although its score rank is set.
  run.write("BBSWORTH.TXT", gameBulletin({systemLine(1, "Alpha"), systemLine(2, "Beta")}));
  ASSERT_TRUE(readFirst().ok());
  ASSERT_TRUE(readRanks("BBSSCORE.TXT", Category::kScore).ok());
  ASSERT_TRUE(readRanks("BBSWORTH.TXT", Category::kNetworth).ok());
  // Alpha has no score line. Beta's line gives record 1 rank 2, and Gamma's two lines give record
  // 2 rank 1 and then 3.
  EXPECT_EQ(record(0).scoreRank, 0);
  EXPECT_EQ(record(0).networthRank, 1);
  EXPECT_EQ(record(1).scoreRank, 2);
  EXPECT_EQ(record(1).networthRank, 2);
  EXPECT_EQ(record(2).scoreRank, 3);
  EXPECT_EQ(record(2).networthRank, 0);
  // The second Beta gets nothing from either bulletin, since the look-up ends at record 1.
  EXPECT_EQ(record(3).scoreRank, 0);
  EXPECT_EQ(record(3).networthRank, 0);
}

const char* const kMismatch = "\n   **** BBS not found, mismatch in score files ***\n";

// A system that the first bulletin lacks stops the run with the console's mismatch message,
// and standard error names the system, exactly as compared, and both bulletins.
TEST_F(SystemBulletins, NameTheFirstBulletinLacksIsAMismatch) {
  writeFirst({systemLine(1, "Alpha"), systemLine(2, "Beta")});
  // Read once for all the cases: a refused line adds no record, so the list is the same for each
  // of them.
  ASSERT_TRUE(readFirst().ok());
  // Another name, another case, another last character, and a line ending inside the name.
  const struct {
    // The first three names are 28 characters wide, such as Gamma and 23 blanks. The last line
    // stops after Alpha, and its 5 characters do not equal the padded 28 of the list.
    std::string line;
    std::string quoted;
  } cases[] = {
      {systemLine(3, "Gamma"), "\"Gamma" + std::string(23, ' ') + "\""},
      {systemLine(3, "alpha"), "\"alpha" + std::string(23, ' ') + "\""},
      {"(  3) Alpha" + std::string(22, ' ') + "x", "\"Alpha" + std::string(22, ' ') + "x\""},
      {"(  3) Alpha", "\"Alpha\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    run.write("BBSSCORE.TXT",
              gameBulletin({systemLine(1, "Beta"), c.line, systemLine(2, "Alpha")}));
    // Beta's line comes first in every case and sets this to 1 again; without the reset, the value
    // of the previous case would satisfy the check below.
    run.table().records[1].scoreRank = 0;
    Status status = readRanks("BBSSCORE.TXT", Category::kScore);
    EXPECT_EQ(status.screenMessage(), kMismatch);
    EXPECT_EQ(status.errorMessage(), run.file("BBSSCORE.TXT") + " lists " + c.quoted + ", which " +
                                         run.file("BBSREG.TXT") + " does not.\n");
    // Ranks set before the mismatch stay; the lines after it are not read.
    EXPECT_EQ(record(1).scoreRank, 1);
    // Alpha's line, with rank 2, comes after the refused one, so a scan that went on would show
    // here.
    EXPECT_EQ(record(0).scoreRank, 0);
  }
}

TEST(QuotedName, ShowsPrintableCharactersAndEscapesTheRest) {
  // The last cases lie on the edges: the tilde, 0x7E, is the last character shown as it is, 0x7F
  // is already escaped, and an empty name still gets its two quotes.
  const struct {
    std::string name;
    std::string quoted;
  } cases[] = {
      {"Stranger BBS  ", "\"Stranger BBS  \""},
      {"Say \"hi\"", "\"Say \\\"hi\\\"\""},
      {"C:\\BBS", "\"C:\\\\BBS\""},
      {"Tab\there", "\"Tab\\x09here\""},
      {"\xB0\xDB box", "\"\\xb0\\xdb box\""},
      {"~\x7F", "\"~\\x7f\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedName(c.name), c.quoted) << c.name;
}

// A NUL and what follows it in a name count as blanks: the same system, whatever the bytes
// after the NUL in each bulletin.
TEST_F(SystemBulletins, NulEndsAName) {
  // The length is given because a string built from the pointer alone would end at the inner NUL.
  // The 13 characters include the NUL that closes the literal.
  writeFirst({std::string("(  1) Al\0pha", 13), systemLine(2, "Beta")});
  run.write("BBSSCORE.TXT", gameBulletin({std::string("(  1) Al\0xyz", 13)}));
  ASSERT_TRUE(readFirst().ok());
  // The name is the full 28 characters wide: the NUL turns the rest of the field to blanks,
  // whereas a line that merely stops early leaves a short name.
  EXPECT_EQ(record(0).name.view(), "Al" + std::string(26, ' '));
  ASSERT_TRUE(readRanks("BBSSCORE.TXT", Category::kScore).ok());
  EXPECT_EQ(record(0).scoreRank, 1);
}

// An empty list is no failure in itself. The score bulletin without ranking lines passes, because
// no name is looked up, and the first networth line is refused.
TEST_F(SystemBulletins, WithoutListedSystemsAnyScoreLineIsAMismatch) {
  writeFirst({});
  run.write("BBSSCORE.TXT", gameBulletin({}));
  run.write("BBSWORTH.TXT", gameBulletin({systemLine(1, "Alpha")}));
  ASSERT_TRUE(readFirst().ok());
  EXPECT_EQ(run.table().count, 0);
  EXPECT_TRUE(readRanks("BBSSCORE.TXT", Category::kScore).ok());
  EXPECT_EQ(readRanks("BBSWORTH.TXT", Category::kNetworth).screenMessage(), kMismatch);
}

TEST_F(SystemBulletins, MissingBulletinFailsWithItsPath) {
  // No file has been written, so the open fails and the message carries the system's reason.
  Status status = readFirst();
  EXPECT_EQ(status.errorMessage(), "Cannot open bulletin file (" + run.file("BBSREG.TXT") +
                                       "): No such file or directory.\n");
  EXPECT_EQ(status.screenMessage(), "");
}

TEST_F(SystemBulletins, NineHundredNinetyNineSystemsFitAndOneMoreStopsTheRun) {
  std::vector<std::string> lines;
  // Each name is different, but the limit counts lines: equal names would fill the table just as
  // fast.
  for (int rank = 1; rank <= 999; ++rank)
    lines.push_back(systemLine(rank, "BBS " + std::to_string(rank)));
  writeFirst(lines);
  ASSERT_TRUE(readFirst().ok());
  EXPECT_EQ(run.table().count, 999);

  // readFirst clears the table, so the 999 records of the first reading do not count towards this
  // one. The refusal comes before the rank of the line is looked at.
  lines.push_back(systemLine(1000, "BBS 1000"));
  writeFirst(lines);
  EXPECT_EQ(readFirst().errorMessage(),
            "Too many entries in " + run.file("BBSREG.TXT") + " (at most 999).\n");
}

// The fault is set on reading, not on opening, which the message shows by saying "Cannot read". If
// the failure were dropped, the entries read so far would pass for the whole bulletin.
TEST(SystemBulletinsReadError, IsReportedAndNeverTakenForTheEnd) {
  testing::FaultyFileSystem faulty(testing::FileCall::kRead, 1, EIO);
  TestRun run(faulty);
  run.write("BBSREG.TXT", gameBulletin({systemLine(1, "Alpha")}));
  Status status =
      readFirstBulletin(faulty, run.dataDirectory(), run.settings().systems, run.table());
  EXPECT_EQ(status.errorMessage(),
            "Cannot read bulletin file (" + run.file("BBSREG.TXT") + "): Input/output error.\n");
}

// Drives the player pass, in which all three bulletins can add records.
class PlayerBulletins : public ::testing::Test {
 protected:
  // Reads in the order of a run, score before networth, which fixes the indexes of appended
  // players. It does not clear the table, so a test calls it once. It returns void as ASSERT_TRUE
  // requires, and a failed assertion leaves only this function, not the test.
  void readAll(const std::vector<std::string>& first, const std::vector<std::string>& score,
               const std::vector<std::string>& networth) {
    run.write("PLYREG.TXT", gameBulletin(first));
    run.write("PLYSCORE.TXT", gameBulletin(score));
    run.write("PLYWORTH.TXT", gameBulletin(networth));
    ASSERT_TRUE(readFirstBulletin(run.fileSystem(), run.dataDirectory(), run.settings().players,
                                  run.table())
                    .ok());
    ASSERT_TRUE(readRanks("PLYSCORE.TXT", Category::kScore).ok());
    ASSERT_TRUE(readRanks("PLYWORTH.TXT", Category::kNetworth).ok());
  }
  Status readRanks(const char* name, Category category) {
    return readCategoryRanks(run.fileSystem(), run.dataDirectory(),
                             reading(run.settings().players, name), category, run.table());
  }
  const StandingRecord& record(int index) { return run.table().records[index]; }
  void expectPlayer(int index, const std::string& name, const std::string& bbs, int first,
                    int score, int networth) {
    SCOPED_TRACE(name);
    // Test names are written without padding: the player's name is compared at 28 characters and
    // the BBS name at 30, the width that blankFill leaves.
    EXPECT_EQ(record(index).name.view(), padded(name, 28));
    EXPECT_EQ(record(index).bbsName.view(), padded(bbs, 30));
    EXPECT_EQ(record(index).firstCategoryRank, first);
    EXPECT_EQ(record(index).scoreRank, score);
    EXPECT_EQ(record(index).networthRank, networth);
  }

  TestRun run;
};

TEST_F(PlayerBulletins, LaterBulletinsRankListedPlayersAndAppendTheOthers) {
  // Old Tam and Ketch are missing from the first bulletin. Old Tam's first score line appends him
  // as record 2, and Ketch's networth line then makes record 3.
  readAll({playerLine(1, "Sir Galen", "Starfall"), playerLine(2, "Mira", "Lantern")},
          {playerLine(1, "Old Tam", "Night Owl"), playerLine(2, "Sir Galen", "Elsewhere BBS"),
           playerLine(3, "Old Tam", "Night Owl")},
          {playerLine(1, "Mira", "Lantern"), playerLine(2, "Ketch", "Harbor"),
           playerLine(3, "Old Tam", "Night Owl")});
  EXPECT_EQ(run.table().count, 4);
  // A later bulletin's BBS name never replaces the one of the line that listed the player.
  expectPlayer(0, "Sir Galen", "Starfall", 1, 2, 0);
  // Mira has no score line, so that rank stays 0 between two that are set.
  expectPlayer(1, "Mira", "Lantern", 2, 0, 1);
  // Appended by the score bulletin, named twice there: the later rank stands.
  expectPlayer(2, "Old Tam", "Night Owl", 0, 3, 3);
  // Appended by the networth bulletin only.
  expectPlayer(3, "Ketch", "Harbor", 0, 0, 2);
}

TEST_F(PlayerBulletins, NamesDifferingInCaseOrBlanksAreOtherPlayers) {
  // The networth name has 9 + 18 + 1 = 28 characters and differs from the listed one only in the
  // last, which is enough for a fourth record.
  readAll({playerLine(1, "Sir Galen", "A"), playerLine(2, "Sir Galen", "B")},
          {playerLine(1, "sir galen", "C"), playerLine(2, "Sir Galen", "A")},
          {"(  1) Sir Galen" + std::string(18, ' ') + "x"});
  EXPECT_EQ(run.table().count, 4);
  // Two players of one name: every later line goes to the first of them.
  expectPlayer(0, "Sir Galen", "A", 1, 2, 0);
  // The second Sir Galen keeps only the rank of his own line.
  expectPlayer(1, "Sir Galen", "B", 2, 0, 0);
  expectPlayer(2, "sir galen", "C", 0, 1, 0);
  EXPECT_EQ(record(3).name.view(), "Sir Galen" + std::string(18, ' ') + "x");
  // That line ends with the name, so the BBS name is read as empty and becomes 30 blanks.
  EXPECT_EQ(record(3).bbsName.view(), std::string(30, ' '));
}

TEST_F(PlayerBulletins, EmptyFirstBulletinLeavesEveryPlayerToTheLaterOnes) {
  // The score bulletin appends B and then A, keeping file order rather than sorting. In the
  // networth bulletin C becomes record 2, while A is found at record 1 and takes rank 2 there.
  readAll({}, {playerLine(1, "B", "b"), playerLine(2, "A", "a")},
          {playerLine(1, "C", "c"), playerLine(2, "A", "a")});
  EXPECT_EQ(run.table().count, 3);
  expectPlayer(0, "B", "b", 0, 1, 0);
  expectPlayer(1, "A", "a", 0, 2, 2);
  expectPlayer(2, "C", "c", 0, 0, 1);
}

TEST_F(PlayerBulletins, BbsNameIsFilledWithBlanksToThirtyCharacters) {
  // As wide as a second name can be read: with 28 characters from the line, the fill has 2 blanks
  // left to add.
  const std::string twentyEight(28, 'w');
  // The last line is longer than a line read: its first 79 characters hold a second name of
  // 28, and the rest ends the block.
  readAll({"(  1) No BBS" + std::string(22, ' ') + std::string(16, '.'),
           playerLine(2, "Eleven", "Eleven Char"), playerLine(3, "Long", twentyEight + "cut")},
          {}, {});
  EXPECT_EQ(run.table().count, 3);
  EXPECT_EQ(record(0).bbsName.view(), std::string(30, ' '));
  EXPECT_EQ(record(1).bbsName.view(), "Eleven Char" + std::string(19, ' '));
  EXPECT_EQ(record(2).bbsName.view(), twentyEight + "  ");
}

TEST_F(PlayerBulletins, MissingScoreBulletinFails) {
  // The table is still empty here, which does not matter: the open fails before a line could be
  // looked up.
  EXPECT_EQ(
      readRanks("PLYSCORE.TXT", Category::kScore).errorMessage(),
      "Cannot open bulletin file (" + run.file("PLYSCORE.TXT") + "): No such file or directory.\n");
}

TEST_F(PlayerBulletins, AThousandthPlayerStopsTheRun) {
  std::vector<std::string> first;
  for (int rank = 1; rank <= 999; ++rank)
    first.push_back(playerLine(rank, "P" + std::to_string(rank), "X"));
  // Fills the table exactly, so that the next new name has no record left.
  run.write("PLYREG.TXT", gameBulletin(first));
  // P7 is listed and needs no new record, so its line is taken even with a full table. Newcomer
  // would be the thousandth entry and is refused.
  run.write("PLYSCORE.TXT",
            gameBulletin({playerLine(1, "P7", "X"), playerLine(2, "Newcomer", "Y")}));
  ASSERT_TRUE(
      readFirstBulletin(run.fileSystem(), run.dataDirectory(), run.settings().players, run.table())
          .ok());
  EXPECT_EQ(readRanks("PLYSCORE.TXT", Category::kScore).errorMessage(),
            "Too many entries in " + run.file("PLYSCORE.TXT") + " (at most 999).\n");
  EXPECT_EQ(run.table().count, 999);
  // P7 is the seventh line, hence index 6; the rank set before the refusal stays.
  EXPECT_EQ(run.table().records[6].scoreRank, 1);
}

}  // namespace
}  // namespace kvscorer
