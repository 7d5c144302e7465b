/*
 * Writes small bulletins into a test run, reads them in the order of the stages and checks the
 * player records, the screen output and the error text. The fixture gives each test its own
 * TestRun, so no table or file carries over between tests. Tests of complete runs go through
 * readAll and expectPlayer; those of failures call the readers one by one, since readAll asserts
 * that each succeeds.
 */
#include "input/player_bulletins.h"

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::gameBulletin;
using testing::playerLine;
using testing::TestRun;

// The name must not be longer than `width`: the subtraction is unsigned and would wrap to a huge
// count.
std::string padded(const std::string& name, std::size_t width) {
  return name + std::string(width - name.size(), ' ');
}

class PlayerBulletins : public ::testing::Test {
 protected:
  // With this game kind the first bulletin is PLYREG.TXT, the name that readAll writes.
  PlayerBulletins() { run.settings().gameKind = "BBOO"; }

  // Returns void because the ASSERT macros need it. A failed one leaves only this method, and the
  // test that called it goes on.
  void readAll(const std::vector<std::string>& first, const std::vector<std::string>& score,
               const std::vector<std::string>& networth) {
    run.write("PLYREG.TXT", gameBulletin(first));
    run.write("PLYSCORE.TXT", gameBulletin(score));
    run.write("PLYWORTH.TXT", gameBulletin(networth));
    ASSERT_EQ(readPlayerFirstBulletin(run.context()), 0);
    ASSERT_EQ(readPlayerScoreBulletin(run.context()), 0);
    ASSERT_EQ(readPlayerNetworthBulletin(run.context()), 0);
  }
  const StandingRecord& record(int index) { return run.table().records[index]; }
  // A rank of 0 stands for a bulletin that did not name the player. The names are compared with
  // their blanks: 28 characters for the player and 30 for the BBS.
  void expectPlayer(int index, const std::string& name, const std::string& bbs, int first,
                    int score, int networth) {
    SCOPED_TRACE(name);
    EXPECT_EQ(record(index).playerName.view(), padded(name, 28));
    EXPECT_EQ(record(index).bbsName.view(), padded(bbs, 30));
    EXPECT_EQ(record(index).firstCategoryRank, first);
    EXPECT_EQ(record(index).scoreRank, score);
    EXPECT_EQ(record(index).networthRank, networth);
  }

  TestRun run;
};

// Sir Galen is second in the score bulletin under another BBS name, yet still gets score rank 2 on
// record 0, because players are matched by name alone. Old Tam has score ranks 1 and then 3 there,
// on one record.
TEST_F(PlayerBulletins, LaterBulletinsRankListedPlayersAndAppendTheOthers) {
  readAll({playerLine(1, "Sir Galen", "Starfall"), playerLine(2, "Mira", "Lantern")},
          {playerLine(1, "Old Tam", "Night Owl"), playerLine(2, "Sir Galen", "Elsewhere BBS"),
           playerLine(3, "Old Tam", "Night Owl")},
          {playerLine(1, "Mira", "Lantern"), playerLine(2, "Ketch", "Harbor"),
           playerLine(3, "Old Tam", "Night Owl")});
  EXPECT_EQ(run.table().playerCount, 4);
  // A later bulletin's BBS name never replaces the one of the line that listed the player.
  expectPlayer(0, "Sir Galen", "Starfall", 1, 2, 0);
  expectPlayer(1, "Mira", "Lantern", 2, 0, 1);
  // Appended by the score bulletin, named twice there: the later rank stands.
  expectPlayer(2, "Old Tam", "Night Owl", 0, 3, 3);
  // Appended by the networth bulletin only.
  expectPlayer(3, "Ketch", "Harbor", 0, 0, 2);
  EXPECT_EQ(run.out(),
            "\n\r   Working on top players:\n\r"
            "     * Reading DATA/PLYREG.TXT\n"
            "     * Reading DATA/PLYSCORE.TXT\n"
            "     * Reading DATA/PLYWORTH.TXT\n");
}

TEST_F(PlayerBulletins, NamesDifferingInCaseOrBlanksAreOtherPlayers) {
  // The networth line is written by hand: 9 characters of name, 18 blanks and an "x" fill the 28
  // of a name exactly. Only its last character differs from the padded "Sir Galen", which is
  // enough for a record of its own.
  readAll({playerLine(1, "Sir Galen", "A"), playerLine(2, "Sir Galen", "B")},
          {playerLine(1, "sir galen", "C"), playerLine(2, "Sir Galen", "A")},
          {"(  1) Sir Galen" + std::string(18, ' ') + "x"});
  EXPECT_EQ(run.table().playerCount, 4);
  // Two players of one name: every later line goes to the first of them.
  expectPlayer(0, "Sir Galen", "A", 1, 2, 0);
  // The second Sir Galen gets no score rank, even though the score bulletin names that player
  // again.
  expectPlayer(1, "Sir Galen", "B", 2, 0, 0);
  expectPlayer(2, "sir galen", "C", 0, 1, 0);
  EXPECT_EQ(record(3).playerName.view(), "Sir Galen" + std::string(18, ' ') + "x");
  EXPECT_EQ(record(3).bbsName.view(), std::string(30, ' '));
}

// With nothing listed first, the score bulletin makes records 0 and 1. The networth bulletin then
// finds A at record 1 and appends only C, so the records follow the order of first mention, not of
// rank.
TEST_F(PlayerBulletins, EmptyFirstBulletinLeavesEveryPlayerToTheLaterOnes) {
  readAll({}, {playerLine(1, "B", "b"), playerLine(2, "A", "a")},
          {playerLine(1, "C", "c"), playerLine(2, "A", "a")});
  EXPECT_EQ(run.table().playerCount, 3);
  expectPlayer(0, "B", "b", 0, 1, 0);
  expectPlayer(1, "A", "a", 0, 2, 2);
  expectPlayer(2, "C", "c", 0, 0, 1);
}

TEST_F(PlayerBulletins, BbsNameIsFilledWithBlanksToThirtyCharacters) {
  // Two short of the 30 characters of a BBS name, so even the longest name that a line can give
  // ends in two blanks.
  const std::string twentyEight(28, 'w');
  // The last line is longer than a line read: its first 79 characters hold a second name of
  // 28, and the rest ends the block.
  readAll({"(  1) No BBS" + std::string(22, ' ') + std::string(16, '.'),
           playerLine(2, "Eleven", "Eleven Char"), playerLine(3, "Long", twentyEight + "cut")},
          {}, {});
  EXPECT_EQ(run.table().playerCount, 3);
  // The line of this player ends with its dots and so has no second name; the record gets 30
  // blanks, not an empty name.
  EXPECT_EQ(record(0).bbsName.view(), std::string(30, ' '));
  EXPECT_EQ(record(1).bbsName.view(), "Eleven Char" + std::string(19, ' '));
  EXPECT_EQ(record(2).bbsName.view(), twentyEight + "  ");
}

// The score bulletin is never written, so opening it fails, after a first bulletin without players
// was read with success.
TEST_F(PlayerBulletins, MissingScoreBulletinFailsAfterItsProgressLine) {
  run.write("PLYREG.TXT", gameBulletin({}));
  ASSERT_EQ(readPlayerFirstBulletin(run.context()), 0);
  EXPECT_EQ(readPlayerScoreBulletin(run.context()), 1);
  EXPECT_EQ(run.err(), "Cannot open bulletin file (DATA/PLYSCORE.TXT).\n");
}

TEST_F(PlayerBulletins, AThousandthPlayerStopsTheRun) {
  std::vector<std::string> first;
  // 999 players fill the table exactly, and P7 lands in record 6.
  for (int rank = 1; rank <= 999; ++rank)
    first.push_back(playerLine(rank, "P" + std::to_string(rank), "X"));
  run.write("PLYREG.TXT", gameBulletin(first));
  run.write("PLYSCORE.TXT",
            gameBulletin({playerLine(1, "P7", "X"), playerLine(2, "Newcomer", "Y")}));
  ASSERT_EQ(readPlayerFirstBulletin(run.context()), 0);
  // P7 is listed and takes its rank although the table is full; Newcomer needs a new record and
  // stops the reading. The rank set before the failure stays, and the count does not go past 999.
  EXPECT_EQ(readPlayerScoreBulletin(run.context()), 1);
  EXPECT_EQ(run.table().playerCount, 999);
  EXPECT_EQ(run.table().records[6].scoreRank, 1);
  EXPECT_EQ(run.err(), "Too many entries in DATA/PLYSCORE.TXT (at most 999).\n");
}

}  // namespace
}  // namespace kvscorer
