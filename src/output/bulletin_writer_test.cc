/*
 * Runs writeRankingBulletin over the data directory of a TestRun and checks the files that stand
 * there afterwards. The fixture sets the league, game and weights that the expected texts name; a
 * test fills the run's table, calls write, which ranks that table and returns the failure message,
 * and reads the files back. Scoring is not part of write, so a test that gives category ranks
 * calls scoreEntries first, while one that sets totalPoints directly does not. The bound test
 * builds its Ranking by hand and calls the writer itself, and the fault test makes one chosen file
 * call fail in each run.
 */
#include "output/bulletin_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <random>

#include "output/player_bulletin.h"
#include "output/system_bulletin.h"
#include "scoring/category_points.h"
#include "scoring/overall_ranking.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::dosText;
using testing::fileNames;
using testing::readFile;
using testing::TestRun;

class BulletinWriter : public ::testing::Test {
 protected:
  // The expected texts spell these values out: the league id in the title, the game's name before
  // it, and the weights in the footer's legend. Changing one here means changing those texts and
  // the golden ANSI form too.
  BulletinWriter() {
    run.settings().leagueId = "5";
    run.settings().gameKind = "HP";
    run.settings().weights = {2, 1, 1};
  }

  // Fills the record at `index` with the three category ranks, from which scoreEntries later works
  // out the points. The count only ever grows here, to index + 1, so a test that wants a record
  // beyond the table's end sets the count back afterwards. The reference returned lets a call set
  // further fields, such as previousRank, in the same statement.
  StandingRecord& system(int index, const std::string& name, int first, int score, int networth) {
    StandingRecord& record = run.table().records[index];
    record.name.assign(name);
    record.firstCategoryRank = static_cast<std::int16_t>(first);
    record.scoreRank = static_cast<std::int16_t>(score);
    record.networthRank = static_cast<std::int16_t>(networth);
    run.table().count = std::max(run.table().count, index + 1);
    return record;
  }

  TestRun run;
};

// Writes a bulletin of the table over the run's data directory; the failure message, if
// any, with the directory shown as "DATA".
std::string write(TestRun& run, const BulletinLayout& layout,
                  const Directory* directory = nullptr) {
  // Checked to be empty below on success and failure alike, so a test that expects a warning
  // cannot go through this helper.
  std::vector<std::string> warnings;
  const Settings& settings = run.settings();
  // Ranks the run's own table, whose entries the rows refer to, so the table has to stay unchanged
  // until the writer returns.
  const Ranking ranking = rankEntries(run.table(), settings.weights);
  LockWait wait;
  // The null state means that no state file is written, which is why the directory listings in
  // these tests name only the two forms and, at times, the lock file.
  Status status = writeRankingBulletin(
      run.fileSystem(), run.fileSystem(), run.clock(), wait,
      directory != nullptr ? *directory : run.dataDirectory(),
      {layout, gameOf(settings.gameKind), settings.leagueId, settings.weights, ranking}, nullptr,
      &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_EQ(status.screenMessage(), "");
  return status.ok() ? "" : run.shown(status.errorMessage());
}

// Kept with plain line feeds and turned into the file's form by dosText when compared. The row
// test builds its own expectation from this text: it looks for the blank line before "generated"
// and for "score is 0", so both have to stay findable.
const char* const kEmptyGameBSystemBulletin =
    "Kelvaran Scorer 1.0 by Vozavor Zodod\n"
    "           ───Overall Rankings for Heron's Peak League 5───\n"
    "\n"
    "                                  Total   ┌──────Rank/Points───────┐ Prev\n"
    "Rank┐ BBS Name──────────────────┐ Score─┐ Land───┐ Score──┐ Networth Rank┐\n"
    "└───┘ └─────────────────────────┘ └─────┘ └──────┘ └──────┘ └──────┘ └───┘\n"
    "\n"
    "     generated on 03/14/1995 at 09:05:07 --- total possible score is 0\n"
    "       2 points for land   1 points for score   1 points for networth\n"
    "\n";

TEST_F(BulletinWriter, NoEntriesWriteHeadingsFooterAndLegendOnly) {
  ASSERT_EQ(write(run, kSystemBulletin), "");
  EXPECT_EQ(readFile(run.file("KVSCORES.TXT")), dosText(kEmptyGameBSystemBulletin));
  testing::expectGolden(readFile(run.file("KVSCORES.ANS")), "output/testdata/EMPTY-B.ANS");
  // The lock file of the directory stays, for the runs after.
  EXPECT_EQ(fileNames(run.directory().path()),
            (std::vector<std::string>{"KVSCORER.LCK", "KVSCORES.ANS", "KVSCORES.TXT"}));
}

TEST_F(BulletinWriter, RowsComeByTotalWithDenseRanksAndOnlyTotalsThatCanBeReached) {
  // Four systems, weights 2/1/1: the total possible score is 16.
  system(0, "Low", 4, 4, 4);                            // 2 + 1 + 1 = 4
  // Ties with the long name below at 14 by other points, 8 + 3 + 3 against 6 + 4 + 4, so both get
  // rank 1 and "Low" follows with 2, not 3.
  system(1, "Tied first", 1, 2, 2);                     // 8 + 3 + 3 = 14
  // The previous rank does not bring the entry in: its total alone decides, and as it is left out
  // it takes no rank from the others.
  system(2, "Unreachable", -5, 1, 1).previousRank = 1;  // 20 + 4 + 4 = 28, more than 16
  // Only the first 25 characters are shown, which end in the middle of a word: "A name of more
  // than twent".
  system(3, "A name of more than twenty-five characters", 2, 1, 1).previousRank = 12;  // 14
  system(4, "Nothing", 5, 5, 5);  // beyond the count: never written
  // Adding the fifth record raised the count to 5. Setting it back comes before scoring, because
  // the possible total depends on the count: 4 entries give 4 * 2 + 4 * 1 + 4 * 1 = 16.
  run.table().count = 4;
  scoreEntries(run.table(), run.settings().weights);
  ASSERT_EQ(write(run, kSystemBulletin), "");
  std::string expected = kEmptyGameBSystemBulletin;
  // The offset of 1 puts the rows between the two line feeds found: the first still ends the line
  // above, and the second becomes the blank line after the last row.
  expected.replace(expected.find("\n\n     generated") + 1, 0,
                   "(  1) Tied first      14      1/8      2/3      2/3     -\n"
                   "(  1) A name of more than twent      14      2/6      1/4      1/4     12\n"
                   "(  2) Low       4      4/2      4/1      4/1     -\n");
  // The 10 is the length of "score is 0", so the whole phrase is exchanged and the line end after
  // it stays.
  expected.replace(expected.find("score is 0"), 10, "score is 16");
  EXPECT_EQ(readFile(run.file("KVSCORES.TXT")), dosText(expected));
}

TEST_F(BulletinWriter, PlayerRowsShowTheBbsNameAndWidenWithLargeTotals) {
  run.settings().gameKind = "b";
  // Makes the possible total 3 * 9999 + 3 * 1 + 3 * 1 = 30003, which leaves room for a total of
  // 12345. With the fixture's weight of 2 it would be 12, and that row would be left out as
  // unreachable.
  run.settings().weights.firstCategory = 9999;
  StandingRecord* players = run.table().records;
  players[0].name.assign("Sir Galen");
  players[0].bbsName.assign("Starfall");
  players[0].bbsName.blankFill();
  // The totals are set directly and scoreEntries is not called, so the ranks of these players play
  // no part.
  players[0].totalPoints = 12345;
  players[0].previousRank = 3;
  players[1].name.assign("Zero");
  players[1].bbsName.assign("");
  players[1].bbsName.blankFill();
  // A total of 0 gets no row, yet the player still counts towards the possible total, which is
  // reckoned for three entries.
  players[1].totalPoints = 0;
  // 11 characters and 17 blanks make 28, so the name is cut at 25 and its blanks move the total to
  // the right. "Sir Galen" has no blanks behind it and its total follows closely: the row takes
  // the name as stored and does not pad it.
  players[2].name.assign("Mira Vostok" + std::string(17, ' '));
  players[2].bbsName.assign("The Copper Lantern");
  players[2].bbsName.blankFill();
  players[2].totalPoints = 7;
  run.table().count = 3;
  ASSERT_EQ(write(run, kPlayerBulletin), "");
  EXPECT_EQ(readFile(run.file("KVPLAYER.TXT")),
            dosText("Kelvaran Scorer 1.0 by Vozavor Zodod\n"
                    "           ───Player Rankings for Hollow Kingdoms War League 5───\n"
                    "\n"
                    "                                  Total                               Prev\n"
                    "Rank┐ Player Name───────────────┐ Score─┐ BBS Name──────────────────┐ Rank┐\n"
                    "└───┘ └─────────────────────────┘ └─────┘ └─────────────────────────┘ └───┘\n"
                    "(  1) Sir Galen    12345   Starfall                      3\n"
                    "(  2) Mira Vostok                     7   The Copper Lantern           -\n"
                    "\n"
                    "     generated on 03/14/1995 at 09:05:07 --- total possible score is 30003\n"
                    "     9999 points for regions   1 points for score   1 points for networth\n"
                    "\n"));
}

// The most bytes that a plain form can hold bound the state file that a run reads: a full
// table of rows with every name at its 25 characters and every number at its widest, under a
// league id of four characters, stays within it, and its rows take exactly their bound.
TEST(BulletinWriterBound, FullestPlainFormStaysWithinItsBound) {
  // Both layouts are tried because each has a row bound of its own.
  for (const BulletinLayout* layout : {&kSystemBulletin, &kPlayerBulletin}) {
    SCOPED_TRACE(layout->plainFileName);
    // A year of INT_MIN takes 11 characters with its sign, the widest an int can be, so the
    // footer's date is at its longest.
    TestRun run(testing::hostFileSystem(), DateTime{INT_MIN, 12, 31, 23, 59, 59, 0});
    // A ranking's rows refer to the entries, which stay as they are for as long as it is used.
    std::vector<StandingRecord> entries(kTableCapacity);
    // Built by hand and not by rankEntries, which would leave out entries by their totals; here
    // every one of them has to become a row.
    Ranking ranking;
    ranking.possible = INT32_MIN;
    // Names of 28 characters are longer than the 25 shown, so they fill the column. The smallest
    // values are the widest because of the sign: -32768 takes 6 characters and -2147483648 takes
    // 11.
    for (StandingRecord& entry : entries) {
      entry.name.assign(std::string(28, 'N'));
      entry.bbsName.assign(std::string(28, 'B'));
      for (std::int16_t* rank :
           {&entry.firstCategoryRank, &entry.scoreRank, &entry.networthRank, &entry.previousRank}) {
        *rank = INT16_MIN;
      }
      for (std::int32_t* points : {&entry.firstCategoryPoints, &entry.scorePoints,
                                   &entry.networthPoints, &entry.totalPoints}) {
        *points = INT32_MIN;
      }
      ranking.rows.push_back({entry, kTableCapacity});
    }
    const Weights weights{INT16_MIN, INT16_MIN, INT16_MIN};
    std::vector<std::string> warnings;
    LockWait wait;
    ASSERT_TRUE(writeRankingBulletin(run.fileSystem(), run.fileSystem(), run.clock(), wait,
                                     run.dataDirectory(),
                                     {*layout, gameOf("HP"), "\x01\x02\x03\x04", weights, ranking},
                                     nullptr, &warnings)
                    .ok());
    const std::string plain = readFile(run.file(layout->plainFileName));
    EXPECT_LE(plain.size(), mostPlainFormBytes(*layout));
    std::size_t rows = 0;
    // A row is known by its opening bracket right after a line end. `at` is the line end before
    // the row, so the row starts at at + 2, and its length up to and including its own line end is
    // end + 2 - (at + 2). The next search starts at the row itself and so finds the line end that
    // closes it, if another row follows.
    for (std::size_t at = plain.find("\r\n("); at != std::string::npos;
         at = plain.find("\r\n(", at + 2)) {
      const std::size_t end = plain.find("\r\n", at + 2);
      EXPECT_EQ(end + 2 - (at + 2), layout->mostPlainRowBytes);
      ++rows;
    }
    // Without this count the loop would pass on a file in which no row was found.
    EXPECT_EQ(rows, std::size_t{kTableCapacity});
  }
}

TEST_F(BulletinWriter, MissingDataDirectoryCannotBeOpenedForWriting) {
  testing::OpenedDirectory missing(run.file("MISSING"));
  // The message names the ANSI form because that one is opened first.
  EXPECT_EQ(write(run, kSystemBulletin, &missing.get()),
            "Cannot open DATA/MISSING/KVSCORES.ANS for writing: No such file or directory "
            "(directory DATA/MISSING).\n");
}

// Only the plain form refuses to be replaced, yet the ANSI form has to stay too, since the two go
// into place as a pair. The listing also shows that neither a lock file nor a temporary file is
// left after this refusal.
TEST_F(BulletinWriter, ReadOnlyPlainFormLeavesBothPreviousFormsAsTheyWere) {
  run.write("KVSCORES.ANS", "previous ANSI");
  run.write("KVSCORES.TXT", "previous plain");
  ::chmod(run.file("KVSCORES.TXT").c_str(), 0444);
  EXPECT_EQ(write(run, kSystemBulletin),
            "Cannot open DATA/KVSCORES.TXT for writing: Permission denied.\n");
  EXPECT_EQ(readFile(run.file("KVSCORES.ANS")), "previous ANSI");
  EXPECT_EQ(readFile(run.file("KVSCORES.TXT")), "previous plain");
  EXPECT_EQ(fileNames(run.directory().path()),
            (std::vector<std::string>{"KVSCORES.ANS", "KVSCORES.TXT"}));
}

// Every call of the file seam that the writer makes, failed in turn: the writer reports it,
// and the previous forms stay as they were, with no temporary file left behind.
TEST(BulletinWriterFaults, AnyFailedFileCallKeepsThePreviousBulletin) {
  using testing::FileCall;
  // The %s stands for the extension of the form that the failed call belonged to, filled in below.
  const struct {
    FileCall call;
    const char* message;
  } kinds[] = {
      {FileCall::kCreate,
       "Cannot open DATA/KVSCORES.%s for writing: No space left on device (directory DATA).\n"},
      {FileCall::kWrite, "Cannot write DATA/KVSCORES.%s: No space left on device.\n"},
      {FileCall::kSync, "Cannot write DATA/KVSCORES.%s: No space left on device.\n"},
      {FileCall::kClose, "Cannot write DATA/KVSCORES.%s: No space left on device.\n"},
      {FileCall::kCopy, "Cannot write DATA/KVSCORES.%s: No space left on device.\n"},
      {FileCall::kRename, "Cannot write DATA/KVSCORES.%s: No space left on device.\n"},
  };
  for (const auto& kind : kinds) {
    // For the rename, the second failure is the hard case: the ANSI form is already in place when
    // the plain one fails, so the previous ANSI form has to be put back.
    for (int failAt = 1; failAt <= 2; ++failAt) {
      // Declared before the run that uses it, so that it is destroyed after it.
      testing::FaultyFileSystem faulty(kind.call, failAt, ENOSPC);
      TestRun run(faulty);
      run.write("KVSCORES.ANS", "previous ANSI");
      run.write("KVSCORES.TXT", "previous plain");
      std::string failure = write(run, kSystemBulletin);
      // The chosen call was never reached, so nothing failed and the write has to succeed. This
      // keeps the table free of how many calls of each kind the writer makes.
      if (faulty.calls(kind.call) < failAt) {
        EXPECT_EQ(failure, "");  // the writer makes fewer calls of this kind
        continue;
      }
      SCOPED_TRACE(testing::describe(kind.call, failAt));
      // Of the two forms, the first call of each kind is the ANSI form's, except for the
      // copy of the previous form, which only the ANSI form makes.
      const char* form = failAt == 1 || kind.call == FileCall::kCopy ? "ANS" : "TXT";
      // The longest message, the one for kCreate, takes 85 characters, so nothing is cut off.
      char message[128];
      std::snprintf(message, sizeof message, kind.message, form);
      EXPECT_EQ(failure, message);
      EXPECT_EQ(readFile(run.file("KVSCORES.ANS")), "previous ANSI");
      EXPECT_EQ(readFile(run.file("KVSCORES.TXT")), "previous plain");
      std::vector<std::string> left = fileNames(run.directory().path());
      // Whether the lock file exists depends on how far the writer came before the failure, so it
      // is taken out of the comparison; a temporary file would still show up.
      std::erase(left, "KVSCORER.LCK");
      EXPECT_EQ(left, (std::vector<std::string>{"KVSCORES.ANS", "KVSCORES.TXT"}));
    }
  }
}

}  // namespace
}  // namespace kvscorer
