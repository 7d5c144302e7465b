#include "run/scoring_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <map>

#include "platform/lookup_posix.h"
#include "run/league_files.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::copyFiles;
using testing::expectGolden;
using testing::fileNames;
using testing::gameBulletin;
using testing::readFile;
using testing::systemLine;
using testing::testdata;
using testing::TestRun;

const std::vector<std::string> kFourBulletins = {"KVPLAYER.ANS", "KVPLAYER.TXT", "KVSCORES.ANS",
                                                 "KVSCORES.TXT"};

// League 07 of game A: four systems and three players, weights 3/2/1, with the plain forms
// of the run a week before.
class League07 : public ::testing::Test {
 protected:
  League07() {
    copyFiles(testdata("run/testdata/league-07/input"), run.directory().path());
    run.configure("07", "BBOO", 3, 2, 1);
  }
  TestRun run;
};

TEST_F(League07, WritesAllFourBulletins) {
  ASSERT_EQ(run.run(), 0);
  const std::string expected = "run/testdata/league-07/expected/";
  for (const std::string& name : kFourBulletins) {
    SCOPED_TRACE(name);
    expectGolden(readFile(run.file(name)), expected + name);
  }
  expectGolden(run.out(), expected + "console.txt");
  EXPECT_EQ(run.err(), "");
}

// The standings for the web of league 07: the JSON file and the page, whole, after both
// pairs of bulletins, with a line for each on the console; the players' category ranks and
// points, which no bulletin shows, among them. A check names them and writes nothing.
TEST_F(League07, WritesTheStandingsForTheWebAfterTheBulletins) {
  const std::string expected = "run/testdata/league-07/expected/";
  ASSERT_EQ(run.run({"--json", run.file("standings.json"), run.file("KVSCORER.CFG"), "--html",
                     run.file("standings.html")}),
            0);
  EXPECT_EQ(run.err(), "");
  expectGolden(readFile(run.file("standings.json")), expected + "standings.json");
  expectGolden(readFile(run.file("standings.html")), expected + "standings.html");
  std::string console = readFile(testdata(expected + "console.txt"));
  console += "     * Creating DATA/standings.json\n     * Creating DATA/standings.html\n";
  EXPECT_EQ(run.out(), console);
  for (const std::string& name : kFourBulletins) {
    EXPECT_EQ(readFile(run.file(name)), readFile(testdata(expected + name))) << name;
  }

  std::filesystem::remove(run.file("standings.json"));
  ASSERT_EQ(run.run({"--check", "--json", run.file("standings.json"), run.file("KVSCORER.CFG")}),
            0);
  EXPECT_NE(run.out().find("     * Would create DATA/standings.json\nNothing was written.\n"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(run.file("standings.json")));
}

// A file of the standings that cannot be written fails the run with the writer's message, and
// leaves the bulletins replaced; the first failure ends the run, so the page is not written.
TEST_F(League07, StandingsThatCannotBeWrittenFailTheRunAfterTheBulletins) {
  std::filesystem::create_directory(run.file("standings.json"));
  EXPECT_EQ(run.run({"--json", run.file("standings.json"), "--html", run.file("standings.html"),
                     run.file("KVSCORER.CFG")}),
            1);
  EXPECT_EQ(run.err(), "Cannot open DATA/standings.json for writing: Is a directory.\n");
  EXPECT_FALSE(std::filesystem::exists(run.file("standings.html")));
  for (const std::string& name : kFourBulletins) {
    EXPECT_EQ(readFile(run.file(name)),
              readFile(testdata("run/testdata/league-07/expected/" + name)))
        << name;
  }
  EXPECT_EQ(run.run({"--check", "--json", run.file("standings.json"), run.file("KVSCORER.CFG")}),
            1);
  EXPECT_EQ(run.err(), "Cannot open DATA/standings.json for writing: Is a directory.\n");
}

// A file of the standings that is a file of the league, by its place or as the same file, is a
// usage error: no banner, nothing read or written but the configuration, status 2. So is one
// that names the other's place. Every file of the league counts, in any case, whether it
// exists or not.
TEST_F(League07, StandingsNeverReplaceAFileOfTheLeague) {
  std::filesystem::create_hard_link(run.file("KVSCORES.TXT"), run.file("scores-copy.txt"));
  auto ofTheLeague = [](const std::string& file) {
    return "'" + file + "' is a file of the league, not a place for the standings";
  };
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  std::vector<Case> cases = {
      {{"--html", run.file("KVSCORER.CFG")}, ofTheLeague(run.file("KVSCORER.CFG"))},
      {{"--json", run.file("KVPLAYER.TXT")}, ofTheLeague(run.file("KVPLAYER.TXT"))},
      {{"--json", run.file("BBSLAND.TXT")}, ofTheLeague(run.file("BBSLAND.TXT"))},
      {{"--html", run.file("scores-copy.txt")}, ofTheLeague(run.file("scores-copy.txt"))},
      {{"--json", run.file("./KVPLAYER.ANS")}, ofTheLeague(run.file("./KVPLAYER.ANS"))},
      {{"--json", run.file("a"), "--html", run.file("a")},
       "--json and --html both name '" + run.file("a") + "'"},
      {{"--json", run.file("a"), "--html", run.file("./A")},
       "--json and --html both name '" + run.file("./A") + "'"},
  };
  for (const LeagueFile& file : filesOfTheLeague()) {
    std::string name = file.name;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    cases.push_back({{"--html", run.file(name)}, ofTheLeague(run.file(name))});
  }
  std::filesystem::create_hard_link(run.file("KVSCORES.TXT"), run.file("KVPLAYER.ANS"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::map<std::string, std::string> before;
    for (const std::string& name : fileNames(run.directory().path())) {
      before[name] = readFile(run.file(name));
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back(run.file("KVSCORER.CFG"));
    EXPECT_EQ(run.run(arguments), 2);
    EXPECT_EQ(run.out(), "");
    EXPECT_EQ(run.err(), "kvscorer: " + run.shown(c.message) +
                             "\nTry 'kvscorer --help' for more information.\n");
    std::map<std::string, std::string> after;
    for (const std::string& name : fileNames(run.directory().path())) {
      after[name] = readFile(run.file(name));
    }
    EXPECT_EQ(after, before);
  }
}

// The place of a file of the standings is found again when it is written, on its directory's
// handle: a directory on its way that became a link to the data directory after the command
// line was checked fails the run, and leaves the bulletin that the run wrote.
TEST_F(League07, AFileOfTheLeagueFoundWhenTheStandingsAreWrittenFailsTheRun) {
  testing::ScratchDirectory elsewhere;
  const std::filesystem::path w = elsewhere.path() / "w";
  std::filesystem::create_directory(w);
  bool moved = false;
  setLookupStepHook([&](const std::string& part) {
    if (moved || part != w.string()) return;
    moved = true;
    std::filesystem::rename(w, elsewhere.path() / "w.old");
    std::filesystem::create_directory_symlink(run.directory().path(), w);
  });
  const std::string page = (w / "KVSCORES.ANS").string();
  const int status = run.run({"--html", page, run.file("KVSCORER.CFG")});
  setLookupStepHook(nullptr);
  ASSERT_TRUE(moved);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(run.err(),
            "kvscorer: '" + page + "' is a file of the league, not a place for the standings\n");
  const std::string expected = "run/testdata/league-07/expected/";
  for (const std::string& name : kFourBulletins) {
    EXPECT_EQ(readFile(run.file(name)), readFile(testdata(expected + name))) << name;
  }
  EXPECT_EQ(fileNames(run.directory().path()),
            (std::vector<std::string>{
                "BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT", "KVPLAYER.ANS", "KVPLAYER.PRV",
                "KVPLAYER.TXT", "KVSCORER.CFG", "KVSCORER.LCK", "KVSCORES.ANS", "KVSCORES.PRV",
                "KVSCORES.TXT", "PLYREG.TXT", "PLYSCORE.TXT", "PLYWORTH.TXT"}));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path() / "w.old"));
}

TEST_F(League07, WithoutPreviousFilesEveryEntryShowsADash) {
  std::filesystem::remove(run.file("KVSCORES.TXT"));
  std::filesystem::remove(run.file("KVPLAYER.TXT"));
  ASSERT_EQ(run.run(), 0);
  std::string plain = readFile(testdata("run/testdata/league-07/expected/KVSCORES.TXT"));
  for (const char* rank : {"      2\r\n", "      1\r\n", "      3\r\n"}) {
    plain.replace(plain.find(rank), 9, "     -\r\n");
  }
  EXPECT_EQ(readFile(run.file("KVSCORES.TXT")), plain);
}

TEST_F(League07, NextRunShowsThisRunsRanksAsPreviousRanks) {
  ASSERT_EQ(run.run(), 0);
  // A week later Riverside Data Hub has climbed to the top of every bulletin.
  run.write(
      "BBSREG.TXT",
      gameBulletin({systemLine(1, "Riverside Data Hub"), systemLine(2, "Starfall Outpost BBS"),
                    systemLine(3, "The Copper Lantern"), systemLine(4, "Night Owl Exchange")}));
  run.write(
      "BBSSCORE.TXT",
      gameBulletin({systemLine(1, "Riverside Data Hub"), systemLine(2, "The Copper Lantern"),
                    systemLine(3, "Starfall Outpost BBS"), systemLine(4, "Night Owl Exchange")}));
  run.write(
      "BBSWORTH.TXT",
      gameBulletin({systemLine(1, "Riverside Data Hub"), systemLine(2, "The Copper Lantern"),
                    systemLine(3, "Starfall Outpost BBS"), systemLine(4, "Night Owl Exchange")}));
  // The players' bulletins are of another day too, with the same ranks.
  for (const char* name : {"PLYREG.TXT", "PLYSCORE.TXT", "PLYWORTH.TXT"}) {
    run.write(name, "Day 119\r\n" + readFile(run.file(name)));
  }
  ASSERT_EQ(run.run(), 0);
  expectGolden(readFile(run.file("KVSCORES.TXT")), "run/testdata/second-week/KVSCORES.TXT");
  expectGolden(readFile(run.file("KVPLAYER.TXT")), "run/testdata/second-week/KVPLAYER.TXT");
}

// A bulletin edited by hand often loses the line end of its last line, and a Ctrl-Z may cut
// it right after its last ranking line: that line still counts, in the game's bulletins and
// in the previous plain forms alike.
TEST_F(League07, LastRankingLineWithoutALineEndCounts) {
  for (const char* name : {"BBSREG.TXT", "PLYWORTH.TXT", "KVSCORES.TXT", "KVPLAYER.TXT"}) {
    std::string bytes = readFile(run.file(name));
    std::size_t lastRow = bytes.rfind("\r\n(");
    ASSERT_NE(lastRow, std::string::npos) << name;
    std::size_t end = bytes.find("\r\n", lastRow + 2);
    run.write(name, bytes.substr(0, end) + (name[0] == 'B' ? "\x1A\r\nfooter\r\n" : ""));
  }
  ASSERT_EQ(run.run(), 0);
  for (const std::string& name : kFourBulletins) {
    SCOPED_TRACE(name);
    expectGolden(readFile(run.file(name)), "run/testdata/league-07/expected/" + name);
  }
}

TEST_F(League07, GameBTitlesHeadingsAndLegend) {
  copyFiles(testdata("run/testdata/league-07/input"), run.directory().path());
  for (const char* name : {"BBSREG.TXT", "PLYREG.TXT"}) {
    std::string land = name;
    land.replace(land.find("REG"), 3, "LAND");
    std::filesystem::rename(run.file(name), run.file(land));
  }
  run.configure("12", "HP", 3, 2, 1);
  ASSERT_EQ(run.run(), 0);
  for (const std::string& name : kFourBulletins) {
    SCOPED_TRACE(name);
    expectGolden(readFile(run.file(name)), "run/testdata/game-b/" + name);
  }
  expectGolden(run.out(), "run/testdata/game-b/console.txt");
}

TEST_F(League07, FailureInThePlayerPassKeepsTheNewSystemBulletins) {
  std::filesystem::remove(run.file("PLYWORTH.TXT"));
  const std::string previousPlayers = readFile(run.file("KVPLAYER.TXT"));
  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(readFile(run.file("KVSCORES.TXT")),
            readFile(testdata("run/testdata/league-07/expected/KVSCORES.TXT")));
  EXPECT_EQ(readFile(run.file("KVPLAYER.TXT")), previousPlayers);
  EXPECT_FALSE(std::filesystem::exists(run.file("KVPLAYER.ANS")));
  EXPECT_EQ(run.err(),
            "Cannot open bulletin file (DATA/PLYWORTH.TXT): No such file or directory.\n");
}

// The console transcript of each way a run can stop, whole.
TEST_F(League07, FailingRunsStopAtTheFirstFailureWithTheirMessage) {
  const std::string banner =
      "\nKelvaran Scorer 1.0 by Vozavor Zodod\n"
      "   Determining scores for Hollow Kingdoms War League 07\n\n"
      "   Working on top systems:\n"
      "     * Reading DATA/BBSREG.TXT\n";
  const std::string input = "run/testdata/league-07/input/";

  // A score bulletin that names a system the regions bulletin lacks.
  run.write("BBSSCORE.TXT", gameBulletin({systemLine(1, "Stranger BBS")}));
  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(run.out(), banner +
                           "     * Reading DATA/BBSSCORE.TXT\n"
                           "\n   **** BBS not found, mismatch in score files ***\n");
  EXPECT_EQ(run.err(),
            "DATA/BBSSCORE.TXT lists \"Stranger BBS                \", which "
            "DATA/BBSREG.TXT does not.\n");

  // A missing networth bulletin.
  copyFiles(testdata(input), run.directory().path());
  std::filesystem::remove(run.file("BBSWORTH.TXT"));
  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(run.out(), banner +
                           "     * Reading DATA/BBSSCORE.TXT\n"
                           "     * Reading DATA/BBSWORTH.TXT\n");
  EXPECT_EQ(run.err(),
            "Cannot open bulletin file (DATA/BBSWORTH.TXT): No such file or directory.\n");
  EXPECT_EQ(readFile(run.file("KVSCORES.TXT")), readFile(testdata(input + "KVSCORES.TXT")));
}

// A first-category bulletin that is missing where the pass's other one is there: line 3 most
// likely picks the other game or bulletin, and the run says which, after its failure, in a
// check too. Where the other one is missing as well, nothing is hinted.
TEST(ScoringRun, HintAtTheOtherFirstBulletinWhereLineThreePicksTheMissingOne) {
  const struct {
    const char* gameKind;
    std::vector<std::string> renamed;  // from, to
    std::string err;
  } cases[] = {
      {"BBOO",
       {"BBSREG.TXT", "BBSLAND.TXT"},
       "Cannot open bulletin file (DATA/BBSREG.TXT): No such file or directory.\n"
       "Hint: line 3 of DATA/KVSCORER.CFG (\"BBOO\") picks BBSREG.TXT; BBSLAND.TXT is there.\n"},
      {"BB",
       {},
       "Cannot open bulletin file (DATA/BBSLAND.TXT): No such file or directory.\n"
       "Hint: line 3 of DATA/KVSCORER.CFG (\"BB\") picks BBSLAND.TXT; BBSREG.TXT is there.\n"},
      {"HP",
       {},
       "Cannot open bulletin file (DATA/BBSLAND.TXT): No such file or directory.\n"
       "Hint: line 3 of DATA/KVSCORER.CFG (\"HP\") picks BBSLAND.TXT; BBSREG.TXT is there.\n"},
      {"bxxo",
       {"PLYREG.TXT", "PLYLAND.TXT"},
       "Cannot open bulletin file (DATA/PLYREG.TXT): No such file or directory.\n"
       "Hint: line 3 of DATA/KVSCORER.CFG (\"bxxo\") picks PLYREG.TXT; PLYLAND.TXT is there.\n"},
      {"BBOO",
       {"BBSREG.TXT", "BBSELSE.TXT"},
       "Cannot open bulletin file (DATA/BBSREG.TXT): No such file or directory.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.gameKind) + " " + c.err);
    for (bool check : {false, true}) {
      SCOPED_TRACE(check ? "a check" : "a run");
      TestRun run;
      copyFiles(testdata("run/testdata/league-07/input"), run.directory().path());
      if (!c.renamed.empty()) {
        std::filesystem::rename(run.file(c.renamed[0]), run.file(c.renamed[1]));
      }
      run.configure("07", c.gameKind, 3, 2, 1);
      const std::string configuration = run.file("KVSCORER.CFG");
      EXPECT_EQ(check ? run.run({"--check", configuration}) : run.run({configuration}), 1);
      EXPECT_EQ(run.err(), c.err);
    }
  }
}

// A data directory in which nothing can be created stops the run at the writer, after the
// system pass's progress lines, and a check finds it without writing. Permissions do not hold
// back the superuser, so the program runs as "nobody" when the tests run as root.
TEST(ScoringRunProcess, UnwritableDataDirectoryStopsAtTheWriter) {
  testing::ScratchDirectory scratch;
  const std::filesystem::path league = scratch.path() / "league";
  std::filesystem::create_directory(league);
  copyFiles(testdata("run/testdata/league-07/input"), league);
  testing::writeFile(league / "KVSCORER.CFG",
                     testing::dosLines({".", "07", "BBOO", "3", "2", "1"}));
  std::string user;
  std::string program = testing::scorerBinary();
  if (::geteuid() == 0) {
    for (auto& entry : std::filesystem::directory_iterator(league)) {
      ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chown(league.c_str(), 65534, 65534), 0);
    user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    program = testing::scorerBinaryForEveryUser();
  }
  for (const std::string mode : {"", "--check"}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(league.c_str(), 0555), 0);
    const std::string command = "cd '" + league.string() + "' && " + user + "'" + program + "' " +
                                mode + " > ../out.log 2> ../err.log";
    int status = std::system(command.c_str());
    ::chmod(league.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string creating = mode.empty() ? "     * Creating " : "     * Would create ";
    EXPECT_EQ(readFile(scratch.path() / "out.log"),
              "\nKelvaran Scorer 1.0 by Vozavor Zodod\n"
              "   Determining scores for Hollow Kingdoms War League 07\n\n"
              "   Working on top systems:\n"
              "     * Reading ./BBSREG.TXT\n"
              "     * Reading ./BBSSCORE.TXT\n"
              "     * Reading ./BBSWORTH.TXT\n"
              "     * Reading old KVSCORES.TXT\n"
              "     * Determining over points per system\n" +
                  creating + "./KVSCORES.ANS\n" + creating + "./KVSCORES.TXT\n");
    EXPECT_EQ(readFile(scratch.path() / "err.log"),
              "Cannot open ./KVSCORES.ANS for writing: Permission denied (directory .).\n");
  }
}

// Warnings go to standard error, and the run goes on as it would without them: a weight
// line cut to its four characters, a first-category bulletin that lists no entries, and a
// pass whose total possible score lists no entry, which comes before the pass's writer's
// failure (over previous bulletins that list no entries either, or it would not reach it).
TEST_F(League07, WarningsGoToStandardErrorAndChangeNothingElse) {
  run.write("KVSCORER.CFG",
            testing::dosLines({run.directory().path().string(), "07", "BBOO", "0003x", "2", "1"}));
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.err(), "Warning: line 4 of DATA/KVSCORER.CFG is cut to 4 characters.\n");
  expectGolden(run.out(), "run/testdata/league-07/expected/console.txt");
  expectGolden(readFile(run.file("KVSCORES.TXT")), "run/testdata/league-07/expected/KVSCORES.TXT");

  run.write("PLYREG.TXT", gameBulletin({}));
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.err(),
            "Warning: line 4 of DATA/KVSCORER.CFG is cut to 4 characters.\n"
            "Warning: DATA/PLYREG.TXT lists no entries.\n");

  run.configure("07", "BBOO", 0, 0, 0);
  run.write("KVSCORES.TXT", "");
  run.write("KVPLAYER.TXT", "");
  ::chmod(run.file("KVPLAYER.TXT").c_str(), 0444);
  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(run.err(),
            "Warning: the total possible score is 0, so no entry is listed.\n"
            "Warning: DATA/PLYREG.TXT lists no entries.\n"
            "Warning: the total possible score is 0, so no entry is listed.\n"
            "Cannot open DATA/KVPLAYER.TXT for writing: Permission denied.\n");
}

TEST(ScoringRun, MissingConfigurationShowsTheBannerAndItsPath) {
  TestRun run;
  EXPECT_EQ(run.run({run.file("NONE.CFG")}), 1);
  EXPECT_EQ(run.out(), "\nKelvaran Scorer 1.0 by Vozavor Zodod\n");
  EXPECT_EQ(run.err(), "Cannot open config file (DATA/NONE.CFG): No such file or directory.\n");
  EXPECT_TRUE(fileNames(run.directory().path()).empty());
}

// A configuration whose line 1 is empty names no data directory: the run says so after the
// configuration's warnings, and reads and writes nothing, rather than taking the root
// directory for the league's.
TEST(ScoringRun, EmptyLineOneNamesNoDataDirectory) {
  TestRun run;
  run.write("KVSCORER.CFG", testing::dosLines({"", "07", "BBOO", "3", "2"}));
  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(run.out(), "\nKelvaran Scorer 1.0 by Vozavor Zodod\n");
  EXPECT_EQ(run.err(),
            "Warning: DATA/KVSCORER.CFG has only 5 of its 6 lines; the missing settings are "
            "empty or 0.\n"
            "Line 1 of DATA/KVSCORER.CFG names no data directory.\n");
  EXPECT_EQ(fileNames(run.directory().path()), std::vector<std::string>{"KVSCORER.CFG"});
}

TEST(ScoringRun, ConfigurationPathIsTheFirstArgumentCutTo120Characters) {
  TestRun run;
  EXPECT_EQ(run.run({""}), 1);
  EXPECT_EQ(run.err(), "Cannot open config file (): No such file or directory.\n");

  EXPECT_EQ(run.run({std::string(200, 'c'), "ignored"}), 1);
  EXPECT_EQ(run.err(), "Cannot open config file (" + std::string(120, 'c') +
                           "): No such file or directory.\n");

  EXPECT_EQ(run.run({}), 1);
  EXPECT_EQ(run.err(), "Cannot open config file (KVSCORER.CFG): No such file or directory.\n");
}

// The program itself, as a batch job runs it: the default configuration file of the current
// directory, the exit status, and the two streams.
TEST(ScoringRunProcess, RunsTheLeague07FromItsDirectory) {
  testing::ScratchDirectory directory;
  copyFiles(testdata("run/testdata/league-07/input"), directory.path());
  testing::writeFile(directory.file("KVSCORER.CFG"),
                     testing::dosLines({".", "07", "BBOO", "3", "2", "1"}));
  const std::string command =
      "cd '" + directory.path().string() + "' && '" KVSCORER_BINARY "' > out.log 2> err.log";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readFile(directory.file("err.log")), "");
  // A log file gets the golden transcript, without a CR.
  std::string console = readFile(testdata("run/testdata/league-07/expected/console.txt"));
  for (std::size_t at; (at = console.find("DATA/")) != std::string::npos;) {
    console.replace(at, 5, "./");
  }
  EXPECT_EQ(readFile(directory.file("out.log")), console);
  // Only the footer's date and time differ from the golden bulletin.
  std::string plain = readFile(directory.file("KVSCORES.TXT"));
  std::size_t footer = plain.find("generated on ");
  ASSERT_NE(footer, std::string::npos);
  plain.replace(footer + 13, 22, "03/14/1995 at 09:05:07");
  EXPECT_EQ(plain, readFile(testdata("run/testdata/league-07/expected/KVSCORES.TXT")));
}

TEST(ScoringRunProcess, MissingConfigurationExitsWithStatusOne) {
  testing::ScratchDirectory directory;
  const std::string command =
      "cd '" + directory.path().string() + "' && '" KVSCORER_BINARY "' > out.log 2> err.log";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(directory.file("out.log")), "\nKelvaran Scorer 1.0 by Vozavor Zodod\n");
  EXPECT_EQ(readFile(directory.file("err.log")),
            "Cannot open config file (KVSCORER.CFG): No such file or directory.\n");
}

}  // namespace
}  // namespace kvscorer
