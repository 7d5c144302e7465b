#include "input/previous_standings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/digest.h"
#include "common/pass_state.h"
#include "testing/memory_file_system.h"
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
  void list(const std::vector<std::string>& names) {
    for (std::size_t index = 0; index < names.size(); ++index) {
      run.table().records[index].name.assign(names[index]);
    }
    run.table().count = static_cast<int>(names.size());
  }
  // Reads the plain form `name`, and applies its rows to the table.
  PlainForm read(const char* name = "KVSCORES.TXT") {
    PlainForm form = readPlainForm(run.fileSystem(), run.dataDirectory(), name);
    applyPreviousStandings(form.rows, run.table());
    return form;
  }
  int previousRank(int index) { return run.table().records[index].previousRank; }
  PreviousStanding standing(int index) { return run.table().records[index].previousStanding; }

  TestRun run;
};

TEST_F(PreviousStandings, MatchingRowsGiveTheirPrintedRank) {
  const std::string longName =
      "The Extraordinarily Long B"
      "BS";  // 28 characters
  list({name28("Alpha"), name28("Beta"), name28("Gamma"), longName, name28("Alpha")});
  run.write("KVSCORES.TXT",
            dosLines({"Kelvaran Scorer 1.0 by Vozavor Zodod", "", row(1, name28("Beta")),
                      row(1, name28("Gone BBS")), row(2, longName), row(3, name28("Alpha")),
                      row(4, name28("Beta")), "", "(  9) " + name28("Gamma")}));
  const PlainForm previous = read();
  ASSERT_TRUE(previous.status.ok());
  // The ranking lines of the first block, whether they name an entry or not.
  EXPECT_EQ(previous.rows.size(), 5u);
  EXPECT_EQ(previousRank(0), 3);
  // A later row of the same name stands.
  EXPECT_EQ(previousRank(1), 4);
  // Rows after the first block are not read.
  EXPECT_EQ(previousRank(2), 0);
  // A name that uses its 26th to 28th characters is found by the 25 that a row shows.
  EXPECT_EQ(previousRank(3), 2);
  // Of two records of one name only the first gets the rank.
  EXPECT_EQ(previousRank(4), 0);
  EXPECT_EQ(standing(0), PreviousStanding::kRanked);
  EXPECT_EQ(standing(2), PreviousStanding::kNotListed);
  EXPECT_EQ(standing(4), PreviousStanding::kShared);
}

TEST_F(PreviousStandings, MissingFileOrNoRowsChangeNothing) {
  list({name28("Alpha")});
  PlainForm previous = read();
  ASSERT_TRUE(previous.status.ok());
  EXPECT_EQ(previous.rows.size(), 0u);
  EXPECT_EQ(previousRank(0), 0);
  run.write("KVSCORES.TXT", dosLines({"Kelvaran Scorer 1.0 by Vozavor Zodod", "", "footer"}));
  previous = read();
  ASSERT_TRUE(previous.status.ok());
  EXPECT_EQ(previous.rows.size(), 0u);
  EXPECT_EQ(previousRank(0), 0);
}

TEST_F(PreviousStandings, RowWithoutDigitsClearsTheRank) {
  list({name28("Alpha")});
  run.write("KVSCORES.TXT", dosLines({row(5, name28("Alpha")), "(  -) " + name28("Alpha")}));
  const PlainForm previous = read();
  ASSERT_TRUE(previous.status.ok());
  EXPECT_EQ(previous.rows.size(), 2u);
  EXPECT_EQ(previousRank(0), 0);
}

// A row shows a name's control bytes as "?". Both sides are matched in that shown form: an
// entry finds the row that the writer made of its name, and the row of a plain form that an
// earlier version wrote with the control bytes themselves. Names of which only the control
// bytes differ show alike, and a row cannot tell them apart.
TEST_F(PreviousStandings, ControlBytesAreMatchedInTheirShownForm) {
  list({name28("Clip\x1b]52;c;aGk=\x07 BBS"), name28("Bell\x07 BBS"), name28("Node\x01"),
        name28("Node\x02"), name28("Del\x7f BBS"), name28("Caf\x82 \x9b\x9d")});
  run.write("KVSCORES.TXT",
            dosLines({row(1, name28("Clip?]52;c;aGk=? BBS")), row(2, name28("Bell\x07 BBS")),
                      row(3, name28("Node?")), row(4, name28("Del? BBS")),
                      row(5, name28("Caf? ??")), row(6, name28("Caf\x82 \x9b\x9d"))}));
  ASSERT_TRUE(read().status.ok());
  EXPECT_EQ(previousRank(0), 1);
  EXPECT_EQ(previousRank(1), 2);
  EXPECT_EQ(previousRank(2), 0);
  EXPECT_EQ(previousRank(3), 0);
  EXPECT_EQ(previousRank(4), 4);
  // Bytes from 0x80 up are letters, shown as they are.
  EXPECT_EQ(previousRank(5), 6);
}

// A player's row is found by the player's own name; the name of the player's BBS takes no
// part in it.
TEST_F(PreviousStandings, PlayersAreFoundByTheirOwnNames) {
  StandingRecord* players = run.table().records;
  players[0].name.assign(name28("Sir Galen"));
  players[0].bbsName.assign(name28("Old Tam"));
  players[0].bbsName.blankFill();
  players[1].name.assign(name28("Old Tam"));
  run.table().count = 2;
  run.write("KVPLAYER.TXT", dosLines({row(2, name28("Old Tam"))}));
  ASSERT_TRUE(read("KVPLAYER.TXT").status.ok());
  EXPECT_EQ(previousRank(0), 0);
  EXPECT_EQ(previousRank(1), 2);
}

// A row shows 25 characters of a name. Where entries of different names share those 25, a
// row cannot tell which of them it stands for: none of them takes it, rather than one taking
// another's rank. Entries of the very same name are one name: the first of them takes it.
TEST_F(PreviousStandings, RowThatCouldStandForEntriesOfDifferentNamesIsTakenByNone) {
  list({name28("Starfall Outpost BBS Node 9"), name28("Starfall Outpost BBS Node 8"),
        name28("Twin"), name28("Twin"), name28("Riverside Data Hub")});
  run.write("KVSCORES.TXT",
            dosLines({row(1, name28("Starfall Outpost BBS Node 9")),
                      row(2, name28("Starfall Outpost BBS Node 8")), row(3, name28("Twin")),
                      row(4, name28("Riverside Data Hub"))}));
  ASSERT_TRUE(read().status.ok());
  EXPECT_EQ(previousRank(0), 0);
  EXPECT_EQ(previousRank(1), 0);
  EXPECT_EQ(previousRank(2), 3);
  EXPECT_EQ(previousRank(3), 0);
  EXPECT_EQ(previousRank(4), 4);
  // The three states, which tell "new" from "unknown".
  const PreviousStanding states[] = {PreviousStanding::kShared, PreviousStanding::kShared,
                                     PreviousStanding::kRanked, PreviousStanding::kShared,
                                     PreviousStanding::kRanked};
  for (int index = 0; index < 5; ++index) EXPECT_EQ(standing(index), states[index]) << index;
}

// A row of no digits ranks its entry at 0, none: it is listed, but has no previous rank.
TEST_F(PreviousStandings, EntriesThatNoRowNamesAreNotListed) {
  list({name28("Alpha"), name28("Beta"), name28("Gamma")});
  run.write("KVSCORES.TXT", dosLines({row(2, name28("Alpha")), "(  -) " + name28("Gamma")}));
  ASSERT_TRUE(read().status.ok());
  EXPECT_EQ(standing(0), PreviousStanding::kRanked);
  EXPECT_EQ(standing(1), PreviousStanding::kNotListed);
  EXPECT_EQ(standing(2), PreviousStanding::kRanked);
  EXPECT_EQ(previousRank(2), 0);
}

// The footer's date and time, as the writer words it, after the rows; or, in a plain form
// without rows, wherever it stands. Lines that only look like one give none.
TEST_F(PreviousStandings, FooterGivesTheDateAndTimeOfThePreviousStandings) {
  list({name28("Alpha")});
  const std::string footer =
      "     generated on 12/15/2026 at 02:30:00 --- total possible score is 8";
  const std::string header = "Kelvaran Scorer 1.0 by Vozavor Zodod";
  struct Case {
    std::vector<std::string> lines;
    std::optional<DateTime> generated;
  };
  const DateTime december15{2026, 12, 15, 2, 30, 0, 0};
  const Case cases[] = {
      {{header, "", row(1, name28("Alpha")), "", footer, "legend"}, december15},
      {{header, "", footer}, december15},
      // The first footer after the rows counts; rows after them are not read.
      {{row(1, name28("Alpha")), "",
        "     generated on 02/29/2024 at 23:59:60 --- total possible score is 3", footer},
       DateTime{2024, 2, 29, 23, 59, 60, 0}},
      {{row(1, name28("Alpha"))}, std::nullopt},
      {{row(1, name28("Alpha")), "     generated on 02/29/2025 at 01:00:00"}, std::nullopt},
      {{row(1, name28("Alpha")), "     generated on 13/01/2026 at 01:00:00"}, std::nullopt},
      {{row(1, name28("Alpha")), "     generated on 12/00/2026 at 01:00:00"}, std::nullopt},
      {{row(1, name28("Alpha")), "     generated on 12/15/2026 at 24:00:00"}, std::nullopt},
      {{row(1, name28("Alpha")), "     generated on 12/15/2026 at 02:3O:00"}, std::nullopt},
      {{row(1, name28("Alpha")), "     generated on 12/15/26 at 02:30:00"}, std::nullopt},
  };
  for (const Case& c : cases) {
    run.write("KVSCORES.TXT", dosLines(c.lines));
    const PlainForm previous = read();
    ASSERT_TRUE(previous.status.ok());
    SCOPED_TRACE(c.lines.back());
    ASSERT_EQ(previous.generated.has_value(), c.generated.has_value());
    if (!c.generated) continue;
    const DateTime& got = *previous.generated;
    const DateTime& want = *c.generated;
    EXPECT_EQ(
        std::vector<int>({got.year, got.month, got.day, got.hour, got.minute, got.second}),
        std::vector<int>({want.year, want.month, want.day, want.hour, want.minute, want.second}));
  }
}

// Only a missing file, or a directory in its place, means that there was no previous run.
// A file that stands there but cannot be read to its end fails the pass, so that its ranks
// are never taken for none.
TEST_F(PreviousStandings, FileThatCannotBeReadFailsThePass) {
  list({name28("Alpha")});
  std::filesystem::create_directory(run.file("KVSCORES.TXT"));
  EXPECT_TRUE(read().status.ok());
  std::filesystem::remove(run.file("KVSCORES.TXT"));
  ASSERT_EQ(::mkfifo(run.file("KVSCORES.TXT").c_str(), 0644), 0);
  EXPECT_EQ(read().status.errorMessage(),
            "Cannot read bulletin file (" + run.file("KVSCORES.TXT") + "): Not a regular file.\n");
}

TEST(PreviousStandingsReadError, FailsThePassInsteadOfEndingTheFileEarly) {
  testing::FaultyFileSystem faulty(testing::FileCall::kRead, 2, EIO);
  TestRun run(faulty);
  std::string rows;
  for (int rank = 1; rank <= 999; ++rank)
    rows += row(rank, name28("S" + std::to_string(rank))) + "\r\n";
  run.write("KVPLAYER.TXT", rows);
  EXPECT_EQ(readPlainForm(faulty, run.dataDirectory(), "KVPLAYER.TXT").status.errorMessage(),
            "Cannot read bulletin file (" + run.file("KVPLAYER.TXT") + "): Input/output error.\n");
}

// The rows of a plain form as rank and name, for comparing.
std::vector<std::pair<int, std::string>> rowsOf(const PlainForm& form) {
  std::vector<std::pair<int, std::string>> rows;
  for (const PlainFormRow& row : form.rows)
    rows.emplace_back(row.rank, std::string(row.name.view()));
  return rows;
}

// Where a pass takes its previous standings from: the plain form that its state file keeps
// only where the state file is whole, of the pass, for the plain form that stands now and for
// the same game bulletins; the plain form that stands otherwise. The empty-pass guard counts
// the rows of the plain form that stands either way. A plain form too long to be one that the
// pass wrote is no rerun's; a state file too large to be one is opened, judged and closed, and
// no byte of it is read. The plain form is opened once: where it has the size of the one
// written but turns out to be another, it is read again from its start on the same descriptor.
TEST(PreviousStandingsOfARerun, StateFileServesOnlyTheSameBulletinsAndThePlainFormThatStands) {
  const std::string served = dosLines({"Kelvaran Scorer 1.0 by Vozavor Zodod", "",
                                       row(1, name28("Alpha")), row(2, name28("Beta")), ""});
  const std::string written =
      dosLines({"Kelvaran Scorer 1.0 by Vozavor Zodod", "", row(1, name28("Beta")),
                row(2, name28("Alpha")), row(3, name28("Gamma")), ""});
  auto stateOf = [&](const std::string& plain, const std::string& pass, std::uint64_t bulletins) {
    const PassState state{pass, bulletins, plain.size(), digestOf(plain), served};
    const StateFileLines lines = stateFileLines(state);
    return lines.head + served + lines.tail;
  };
  const std::string state = stateOf(written, "KVSCORES.TXT", 42);
  std::string edited = written;
  edited[edited.find("Gamma")] = 'g';
  // Bytes after a Ctrl-Z are no text, but the state file's digest is of every byte.
  const std::string withCtrlZ = dosLines({"Kelvaran Scorer 1.0 by Vozavor Zodod", "",
                                          row(1, name28("Beta")), row(2, name28("Alpha"))}) +
                                "\x1a" + row(3, name28("Gamma")) + "\r\n";
  std::string otherVersion = state;
  otherVersion.replace(otherVersion.find("version 1"), 9, "version 2");
  const std::optional<std::string> none;
  const struct {
    const char* what;
    std::optional<std::string> plain;  // none: missing
    std::optional<std::string> stateFile;
    std::uint64_t bulletins;
    std::uint64_t mostPlainForm;
    std::optional<std::string> previous;  // the bytes served; none: too long to keep
    bool fromStateFile;
    bool matched;  // the state file wrote the plain form that stands
    int standingRows;
    bool readAgain;  // from its start, on the same descriptor
  } cases[] = {
      {"a rerun", written, state, 42, 4096, served, true, true, 3, false},
      {"other bulletins", written, state, 43, 4096, written, false, true, 3, false},
      {"a plain form edited since", edited, state, 42, 4096, edited, false, false, 3, true},
      {"a rerun of a plain form with a Ctrl-Z", withCtrlZ, stateOf(withCtrlZ, "KVSCORES.TXT", 42),
       42, 4096, served, true, true, 2, true},
      {"a plain form emptied since", std::string(), state, 42, 4096, std::string(), false, false, 0,
       false},
      {"a plain form removed since", none, state, 42, 4096, std::string(), false, false, 0, false},
      {"no state file", written, none, 42, 4096, written, false, false, 3, false},
      {"a torn state file", written, state.substr(0, state.size() - 1), 42, 4096, written, false,
       false, 3, false},
      {"the other pass's state file", written, stateOf(written, "KVPLAYER.TXT", 42), 42, 4096,
       written, false, false, 3, false},
      {"a state file of another version", written, otherVersion, 42, 4096, written, false, false, 3,
       false},
      {"a plain form longer than the layout writes", written, state, 42, written.size() - 1, none,
       false, false, 3, false},
      {"a state file larger than one can be", written, state + std::string(4096, 'x'), 42,
       written.size(), written, false, false, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryFileSystem memory;
    memory.addDirectory("/league");
    if (c.plain) memory.writeFile("/league/KVSCORES.TXT", *c.plain);
    if (c.stateFile) memory.writeFile("/league/KVSCORES.PRV", *c.stateFile);
    Directory league =
        memory.openDirectory(currentDirectory(LinkRule::kAny), "/league", LinkRule::kDataDirectory);
    const kvscorer::PreviousStandings standings = readPreviousStandings(
        memory, league, {"KVSCORES.TXT", "KVSCORES.PRV", c.mostPlainForm}, c.bulletins, -1);
    ASSERT_TRUE(standings.status.ok());
    EXPECT_EQ(standings.form.bytes, c.previous);
    EXPECT_EQ(rowsOf(standings.form), rowsOf(plainFormOf(c.previous.value_or(written))));
    EXPECT_EQ(standings.fromStateFile, c.fromStateFile);
    EXPECT_EQ(standings.matched, c.matched);
    EXPECT_EQ(standings.standingRows(), c.standingRows);
    // The state file is read before the plain form, where it may be read at all.
    const std::vector<std::string>& events = memory.events();
    const auto stateRead = std::find(events.begin(), events.end(), "read KVSCORES.PRV");
    const auto plainOpened = std::find(events.begin(), events.end(), "open KVSCORES.TXT");
    EXPECT_EQ(stateRead != events.end(),
              c.stateFile && c.stateFile->size() <= c.mostPlainForm + kMostStateLineBytes);
    if (stateRead != events.end()) {
      EXPECT_LT(stateRead, plainOpened);
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "open KVSCORES.TXT"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "rewind KVSCORES.TXT"), c.readAgain);
  }
}

// A plain form kept by a state file reads as the file itself would: CRs dropped, a Ctrl-Z
// ending it, the footer's date found; and its bytes are those of the file, as they stand.
TEST(PreviousStandingsOfARerun, KeptPlainFormReadsAsTheFile) {
  TestRun run;
  const std::string bytes = "Kelvaran Scorer 1.0 by Vozavor Zodod\r\n\r\n" +
                            row(1, name28("Alpha")) + "\r" + "\n" + row(2, name28("Beta")) +
                            "\n\n     generated on " + "12/24/2026 at 04:30:07 --- total\r\n\x1a" +
                            row(3, "After");
  run.write("KVSCORES.TXT", bytes);
  const PlainForm file =
      readPlainForm(run.fileSystem(), run.dataDirectory(), "KVSCORES.TXT", bytes.size());
  ASSERT_TRUE(file.status.ok());
  EXPECT_EQ(file.bytes, bytes);
  const PlainForm kept = plainFormOf(bytes);
  EXPECT_EQ(rowsOf(kept), rowsOf(file));
  EXPECT_EQ(rowsOf(kept).size(), 2u);
  ASSERT_TRUE(kept.generated.has_value());
  EXPECT_EQ(kept.generated->year, 2026);
  EXPECT_FALSE(
      readPlainForm(run.fileSystem(), run.dataDirectory(), "KVSCORES.TXT", bytes.size() - 1)
          .bytes.has_value());
}

}  // namespace
}  // namespace kvscorer
