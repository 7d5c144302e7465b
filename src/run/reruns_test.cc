// Reruns: an entry's previous rank is its rank in the standings that stood before the game's
// bulletins last changed. A run made again over the same game bulletins writes what the run
// before it wrote, the date and time aside, whatever else changed (the weights, a failed
// player pass between them); new bulletins give today's standings byte for byte; and each
// pass's state file, which keeps what a rerun needs, is trusted less than the plain form
// beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "run/scoring_run.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::copyFiles;
using testing::dosLines;
using testing::expectGolden;
using testing::gameBulletin;
using testing::readFile;
using testing::systemLine;
using testing::testdata;
using testing::TestRun;
using testing::writeFile;

const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};
const std::string kInput = "run/testdata/league-07/input/";
const std::string kExpected = "run/testdata/league-07/expected/";
const std::string kReruns = "run/testdata/reruns/";

const char* const kCannotKeep =
    "Warning: cannot keep ./KVSCORES.PRV: Is a directory; a rerun over the same bulletins will "
    "take this run's ranks as the previous ones.\n";

// A bulletin with the footer's date and time of the golden files.
std::string withTheGoldensTime(const std::string& bulletin) {
  static const std::regex footer(R"(generated on \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d)");
  return std::regex_replace(bulletin, footer, "generated on 03/14/1995 at 09:05:07");
}

// The previous rank that each row of a plain form ends with ("  2", "  -"), by the row's name.
std::map<std::string, std::string> prevRanksOf(const std::string& plain) {
  std::map<std::string, std::string> ranks;
  std::istringstream lines(plain);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("(")) ranks[line.substr(6, 25)] = line.substr(line.size() - 4, 3);
  }
  return ranks;
}

// League 07, run by the program in a directory of its own with "." for the data directory.
class League {
 public:
  League() {
    copyFiles(testdata(kInput), directory.path());
    configure("3", "2", "1");
  }
  void configure(const char* first, const char* score, const char* networth) const {
    writeFile(file("KVSCORER.CFG"), dosLines({".", "07", "BBOO", first, score, networth}));
  }
  fs::path file(const std::string& name) const { return directory.path() / name; }
  testing::ProgramRun run() const { return testing::runProgram(directory.path()); }

  testing::ScratchDirectory directory;
};

// The game's bulletins of a week later: Riverside Data Hub at the top of every system
// bulletin, and the players' of another day with the same ranks (the golden files of
// League07.NextRunShowsThisRunsRanksAsPreviousRanks).
void aWeekLater(const League& league) {
  writeFile(
      league.file("BBSREG.TXT"),
      gameBulletin({systemLine(1, "Riverside Data Hub"), systemLine(2, "Starfall Outpost BBS"),
                    systemLine(3, "The Copper Lantern"), systemLine(4, "Night Owl Exchange")}));
  for (const char* name : {"BBSSCORE.TXT", "BBSWORTH.TXT"}) {
    writeFile(
        league.file(name),
        gameBulletin({systemLine(1, "Riverside Data Hub"), systemLine(2, "The Copper Lantern"),
                      systemLine(3, "Starfall Outpost BBS"), systemLine(4, "Night Owl Exchange")}));
  }
  for (const char* name : {"PLYREG.TXT", "PLYSCORE.TXT", "PLYWORTH.TXT"}) {
    writeFile(league.file(name), "Day 119\r\n" + readFile(league.file(name)));
  }
}

// Each case runs the program twice over league 07: something before the first run, something
// between the two; then each bulletin of the second run is compared, whole, with its golden
// file, and the console's standard error with what it must be.
TEST(Reruns, EachRerunWritesWhatTheRuleOfPreviousRanksSays) {
  const std::map<std::string, std::string> asTheFirstRun = {
      {"KVSCORES.ANS", kExpected + "KVSCORES.ANS"},
      {"KVSCORES.TXT", kExpected + "KVSCORES.TXT"},
      {"KVPLAYER.ANS", kExpected + "KVPLAYER.ANS"},
      {"KVPLAYER.TXT", kExpected + "KVPLAYER.TXT"}};
  // The systems take the first run's ranks for the previous ones; the players keep theirs.
  std::map<std::string, std::string> systemsTakeThisRunsRanks = asTheFirstRun;
  systemsTakeThisRunsRanks["KVSCORES.ANS"] = kReruns + "this-runs-ranks/KVSCORES.ANS";
  systemsTakeThisRunsRanks["KVSCORES.TXT"] = kReruns + "this-runs-ranks/KVSCORES.TXT";
  const auto nothing = [](const League&) {};
  const struct {
    const char* what;
    std::function<void(const League&)> before;
    std::function<void(const League&)> between;
    int firstStatus;
    std::string firstErr;
    std::string secondErr;
    std::map<std::string, std::string> goldens;
  } cases[] = {
      {"the same bulletins", nothing, nothing, 0, "", "", asTheFirstRun},
      {"the same bulletins with new weights",
       nothing,
       [](const League& league) { league.configure("1", "1", "5"); },
       0,
       "",
       "",
       {{"KVSCORES.ANS", kReruns + "new-weights/KVSCORES.ANS"},
        {"KVSCORES.TXT", kReruns + "new-weights/KVSCORES.TXT"},
        {"KVPLAYER.ANS", kReruns + "new-weights/KVPLAYER.ANS"},
        {"KVPLAYER.TXT", kReruns + "new-weights/KVPLAYER.TXT"}}},
      {"after a failed player pass",
       [](const League& league) { fs::rename(league.file("PLYWORTH.TXT"), league.file("away")); },
       [](const League& league) { fs::rename(league.file("away"), league.file("PLYWORTH.TXT")); },
       1, "Cannot open bulletin file (./PLYWORTH.TXT): No such file or directory.\n", "",
       asTheFirstRun},
      {"new bulletins",
       nothing,
       aWeekLater,
       0,
       "",
       "",
       {{"KVSCORES.TXT", "run/testdata/second-week/KVSCORES.TXT"},
        {"KVPLAYER.TXT", "run/testdata/second-week/KVPLAYER.TXT"}}},
      {"an emptied plain form, which starts a new season",
       nothing,
       [](const League& league) { writeFile(league.file("KVSCORES.TXT"), ""); },
       0,
       "",
       "",
       {{"KVSCORES.ANS", kReruns + "new-season/KVSCORES.ANS"},
        {"KVSCORES.TXT", kReruns + "new-season/KVSCORES.TXT"},
        {"KVPLAYER.ANS", kExpected + "KVPLAYER.ANS"},
        {"KVPLAYER.TXT", kExpected + "KVPLAYER.TXT"}}},
      {"a torn state file", nothing,
       [](const League& league) {
         const std::string state = readFile(league.file("KVSCORES.PRV"));
         writeFile(league.file("KVSCORES.PRV"), state.substr(0, state.size() / 2));
       },
       0, "", "", systemsTakeThisRunsRanks},
      {"a state file that cannot be replaced",
       [](const League& league) { fs::create_directory(league.file("KVSCORES.PRV")); }, nothing, 0,
       kCannotKeep, kCannotKeep, systemsTakeThisRunsRanks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    League league;
    c.before(league);
    const testing::ProgramRun first = league.run();
    EXPECT_EQ(first.status, c.firstStatus);
    EXPECT_EQ(first.err, c.firstErr);
    std::map<std::string, std::string> firstBulletins;
    for (const char* name : kBulletins) firstBulletins[name] = readFile(league.file(name));
    c.between(league);
    const testing::ProgramRun second = league.run();
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.err, c.secondErr);
    for (const auto& [name, golden] : c.goldens) {
      SCOPED_TRACE(name);
      expectGolden(withTheGoldensTime(readFile(league.file(name))), golden);
    }
    if (std::string(c.what).find("weights") != std::string::npos) {
      // New weights give new totals, and the previous ranks of the first run.
      for (const char* plain : {"KVSCORES.TXT", "KVPLAYER.TXT"}) {
        EXPECT_EQ(prevRanksOf(readFile(league.file(plain))), prevRanksOf(firstBulletins[plain]))
            << plain;
      }
    }
  }
}

// The state file of the system pass after a first run, made untrusted in a way the case
// says: the second run takes the previous ranks from the plain form, as if there were no state
// file, and reads no byte of it; it then replaces it with a state file of its own. The player
// pass, whose state file is trusted, keeps its previous ranks.
TEST(Reruns, StateFileThatMayNotBeTrustedIsNeverRead) {
  const struct {
    const char* what;
    std::function<bool(const TestRun&)> spoil;  // false: the case cannot be made here
  } cases[] = {
      {"a link to a copy of it",
       [](const TestRun& run) {
         fs::create_directory(run.file("elsewhere"));
         fs::rename(run.file("KVSCORES.PRV"), run.file("elsewhere/KVSCORES.PRV"));
         fs::create_symlink("elsewhere/KVSCORES.PRV", run.file("KVSCORES.PRV"));
         return true;
       }},
      {"another user's",
       [](const TestRun& run) {
         return ::geteuid() == 0 && ::chown(run.file("KVSCORES.PRV").c_str(), 65534, 65534) == 0;
       }},
      {"one that its group may write",
       [](const TestRun& run) { return ::chmod(run.file("KVSCORES.PRV").c_str(), 0664) == 0; }},
      {"one that an entry of its access control list lets another user write",
       [](const TestRun& run) {
         return std::system(
                    ("setfacl -m u:nobody:rw- '" + run.file("KVSCORES.PRV") + "' 2>/dev/null")
                        .c_str()) == 0;
       }},
      {"one larger than any state file, sparse",
       [](const TestRun& run) {
         fs::resize_file(run.file("KVSCORES.PRV"), std::uintmax_t{1} << 30);
         return true;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FaultyFileSystem counting;
    TestRun run(counting);
    copyFiles(testdata(kInput), run.directory().path());
    run.configure("07", "BBOO", 3, 2, 1);
    ASSERT_EQ(run.run(), 0);
    const std::string trusted = readFile(run.file("KVSCORES.PRV"));
    if (!c.spoil(run)) {
      std::cout << "skipped: " << c.what << "\n";
      continue;
    }
    ASSERT_EQ(run.run(), 0);
    EXPECT_EQ(counting.bytesReadOf("KVSCORES.PRV"), 0u);
    EXPECT_EQ(counting.bytesReadOf("KVPLAYER.PRV"), readFile(run.file("KVPLAYER.PRV")).size());
    expectGolden(readFile(run.file("KVSCORES.TXT")), kReruns + "this-runs-ranks/KVSCORES.TXT");
    expectGolden(readFile(run.file("KVPLAYER.TXT")), kExpected + "KVPLAYER.TXT");
    // The new state file is the run's own, in place of whatever stood there.
    struct stat status;
    ASSERT_EQ(::lstat(run.file("KVSCORES.PRV").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_uid, ::geteuid());
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_LT(status.st_size, 4096);
    if (fs::exists(run.file("elsewhere/KVSCORES.PRV"))) {
      EXPECT_EQ(readFile(run.file("elsewhere/KVSCORES.PRV")), trusted);
    }
  }
}

// A rerun writes its state file over the one that stands, in place, where that one is the
// run's own with no other name and just the rights that a new one would get: on a disk mounted
// with `discard`, a replacement of it cost a full-scale run a third of the floor's time. Where
// it is anything else, it is replaced, as a new one; and where writing it in place fails, it is
// replaced too, with no warning.
TEST(Reruns, StateFileIsWrittenInPlaceOnlyWhereThatGrantsNoMoreThanAReplacement) {
  const struct {
    const char* what;
    std::function<void(const TestRun&, testing::FaultyFileSystem&)> between;
    bool inPlace;
  } cases[] = {
      {"the state file as the first run left it", [](const TestRun&, auto&) {}, true},
      {"a second name of it (a hard link)",
       [](const TestRun& run, auto&) {
         fs::create_hard_link(run.file("KVSCORES.PRV"), run.file("KEPT.PRV"));
       },
       false},
      {"fewer read rights than the plain form's",
       [](const TestRun& run, auto&) { ::chmod(run.file("KVSCORES.PRV").c_str(), 0600); }, false},
      {"a write in place that fails",
       [](const TestRun&, testing::FaultyFileSystem& files) {
         files.fail(testing::FileCall::kRewrite, 1, EIO);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FaultyFileSystem files;
    TestRun run(files);
    copyFiles(testdata(kInput), run.directory().path());
    run.configure("07", "BBOO", 3, 2, 1);
    ASSERT_EQ(run.run(), 0);
    const std::string first = readFile(run.file("KVSCORES.PRV"));
    c.between(run, files);
    struct stat before;
    ASSERT_EQ(::stat(run.file("KVSCORES.PRV").c_str(), &before), 0);
    const std::size_t events = files.events().size();

    ASSERT_EQ(run.run(), 0);

    EXPECT_EQ(run.err(), "");
    const std::vector<std::string> rerun(files.events().begin() + static_cast<long>(events),
                                         files.events().end());
    const bool rewritten =
        std::find(rerun.begin(), rerun.end(), "rewrite KVSCORES.PRV") != rerun.end();
    const bool renamed = std::any_of(rerun.begin(), rerun.end(), [](const std::string& event) {
      return event.starts_with("rename KVSCORES.PRV.") && event.ends_with(" KVSCORES.PRV");
    });
    EXPECT_EQ(renamed, !c.inPlace);
    EXPECT_TRUE(rewritten || !c.inPlace);
    struct stat after;
    ASSERT_EQ(::stat(run.file("KVSCORES.PRV").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
    EXPECT_EQ(after.st_nlink, 1u);
    EXPECT_EQ(after.st_mode & 07777, 0644u);
    // The other name keeps the state file that stood; the rerun's is whole, and a third run
    // over the same bulletins takes it, as it takes the first run's.
    if (fs::exists(run.file("KEPT.PRV"))) {
      EXPECT_EQ(readFile(run.file("KEPT.PRV")), first);
    }
    EXPECT_EQ(readFile(run.file("KVSCORES.PRV")), first);
    ASSERT_EQ(run.run(), 0);
    expectGolden(withTheGoldensTime(readFile(run.file("KVSCORES.TXT"))),
                 kExpected + "KVSCORES.TXT");
  }
}

// The access control list of a file as getfacl shows it, without its header; "" without one.
std::string aclOf(const fs::path& path) {
  std::string text;
  if (std::FILE* out = ::popen(("getfacl -cp '" + path.string() + "' 2>/dev/null").c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) text += line;
    ::pclose(out);
  }
  return text;
}

// The state file takes the plain form's read rights, and only those: its group's and others'
// read bits, and the read rights of its access control list. It grants write to nobody but its
// owner, the user that the run acts as, whatever the umask and whatever the plain form grants.
TEST(Reruns, StateFileTakesOnlyThePlainFormsReadRights) {
  const struct {
    const char* what;
    mode_t umask;
    const char* plainMode;  // "" for a new plain form
    const char* acl;        // setfacl -m of the plain form, or ""
    mode_t stateMode;
    const char* stateAcl;  // getfacl of the state file, or "" for none
  } cases[] = {
      {"a plain form that all may read", 022, "0644", "", 0644, ""},
      {"one of its group, under umask 0", 0, "0640", "", 0640, ""},
      {"one that all may write, under umask 0", 0, "0666", "", 0644, ""},
      {"one of its owner's alone", 0, "0600", "", 0600, ""},
      {"one that others read but its group does not", 0, "0604", "", 0604, ""},
      {"a new plain form, under umask 027", 027, "", "", 0640, ""},
      {"a new plain form, under umask 0", 0, "", "", 0644, ""},
      {"one whose list lets nobody write it", 0, "0640", "u:nobody:rw-,g::r--,m::rw-,o::---", 0640,
       "user::rw-\nuser:nobody:r--\ngroup::r--\nmask::r--\nother::---\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestRun run;
    copyFiles(testdata(kInput), run.directory().path());
    run.configure("07", "BBOO", 3, 2, 1);
    if (*c.plainMode == '\0') {
      fs::remove(run.file("KVSCORES.TXT"));
    } else {
      ::chmod(run.file("KVSCORES.TXT").c_str(), static_cast<mode_t>(std::stoul(c.plainMode, 0, 8)));
    }
    if (*c.acl != '\0' && std::system(("setfacl -m " + std::string(c.acl) + " '" +
                                       run.file("KVSCORES.TXT") + "' 2>/dev/null")
                                          .c_str()) != 0) {
      std::cout << "skipped: " << c.what << " (no access control lists here)\n";
      continue;
    }
    const mode_t umask = ::umask(c.umask);
    const int status = run.run();
    ::umask(umask);
    ASSERT_EQ(status, 0) << run.err();
    struct stat state;
    ASSERT_EQ(::stat(run.file("KVSCORES.PRV").c_str(), &state), 0);
    EXPECT_EQ(state.st_mode & 07777, c.stateMode);
    EXPECT_EQ(state.st_uid, ::geteuid());
    if (*c.stateAcl != '\0') {
      EXPECT_EQ(aclOf(run.file("KVSCORES.PRV")), c.stateAcl);
    }
  }
}

// The state file takes the plain form's group with its read right, where the run may give it;
// a run that may not keeps it its owner's alone, rather than show it to a group of its own.
TEST(Reruns, StateFileTakesThePlainFormsGroupOrNoGroupAtAll) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to give a file to another group";
  TestRun run;
  copyFiles(testdata(kInput), run.directory().path());
  run.configure("07", "BBOO", 3, 2, 1);
  ASSERT_EQ(::chown(run.file("KVSCORES.TXT").c_str(), 0, 65534), 0);
  ASSERT_EQ(::chmod(run.file("KVSCORES.TXT").c_str(), 0640), 0);
  ASSERT_EQ(run.run(), 0);
  struct stat state;
  ASSERT_EQ(::stat(run.file("KVSCORES.PRV").c_str(), &state), 0);
  EXPECT_EQ(state.st_gid, 65534u);
  EXPECT_EQ(state.st_mode & 07777, 0640u);
}

// A check reads the state files as a run does, and writes none: one that stands keeps its
// bytes and its time; where none stands, none is made.
TEST(Reruns, CheckReadsTheStateFileAndWritesNone) {
  testing::FaultyFileSystem counting;
  TestRun run(counting);
  copyFiles(testdata(kInput), run.directory().path());
  run.configure("07", "BBOO", 3, 2, 1);
  ASSERT_EQ(run.run(), 0);
  const std::string state = readFile(run.file("KVSCORES.PRV"));
  const auto modified = fs::last_write_time(run.file("KVSCORES.PRV"));
  ASSERT_EQ(run.run({"--check", run.file("KVSCORER.CFG")}), 0);
  EXPECT_EQ(counting.bytesReadOf("KVSCORES.PRV"), state.size());
  EXPECT_EQ(readFile(run.file("KVSCORES.PRV")), state);
  EXPECT_EQ(fs::last_write_time(run.file("KVSCORES.PRV")), modified);
  EXPECT_TRUE(run.out().ends_with("Nothing was written.\n"));

  fs::remove(run.file("KVSCORES.PRV"));
  ASSERT_EQ(run.run({"--check", run.file("KVSCORER.CFG")}), 0);
  EXPECT_FALSE(fs::exists(run.file("KVSCORES.PRV")));
}

// The empty-pass guard counts the rows of the plain form that stands, which the pass would
// replace, not those of the plain form that the state file keeps: after a season's first
// night, whose previous standings listed nothing, a rerun with all weights 0 would wipe the
// standings.
TEST(Reruns, EmptyPassGuardCountsThePlainFormThatStands) {
  TestRun run;
  copyFiles(testdata(kInput), run.directory().path());
  run.write("KVSCORES.TXT", "");
  run.configure("07", "BBOO", 3, 2, 1);
  ASSERT_EQ(run.run(), 0);
  const std::string plain = readFile(run.file("KVSCORES.TXT"));
  run.configure("07", "BBOO", 0, 0, 0);
  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(run.err(),
            "Warning: the total possible score is 0, so no entry is listed.\n"
            "DATA/KVSCORES.TXT would list no entries, but the previous one lists 4: nothing of "
            "this pass is replaced.\nTo start a new season, empty DATA/KVSCORES.TXT.\n");
  EXPECT_EQ(readFile(run.file("KVSCORES.TXT")), plain);
}

// A dead run's temporary state file is a leftover like any other: removed once it is ten
// minutes old, and left while it is younger.
TEST(Reruns, LeftoversOfAStateFileAreRemoved) {
  TestRun run;
  copyFiles(testdata(kInput), run.directory().path());
  run.configure("07", "BBOO", 3, 2, 1);
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string old = "KVPLAYER.PRV." + std::to_string(dead) + ".9f3c0a17d2e4b658.tmp";
  const std::string young = "KVSCORES.PRV." + std::to_string(dead) + ".5be01c9a4d7f2e36.tmp";
  run.write(old, "half a state file");
  run.write(young, "half a state file");
  fs::last_write_time(run.file(old), fs::file_time_type::clock::now() - std::chrono::minutes(11));
  ASSERT_EQ(run.run(), 0);
  EXPECT_FALSE(fs::exists(run.file(old)));
  EXPECT_TRUE(fs::exists(run.file(young)));
}

}  // namespace
}  // namespace kvscorer
