// A pass that would list no rows, where its previous plain form lists entries, fails before
// its writer and replaces nothing: a first bulletin caught empty while the game rewrites it,
// or weights all 0, never wipes the standings and the ranks that the next run reads back.
// Without a previous plain form, or with one that lists no entries, such a pass writes its
// empty bulletin as ever. A check fails or succeeds the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::expectGolden;
using testing::readFile;
using testing::TestRun;

const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};
const std::string kGolden = "run/testdata/empty-passes/";

// League 07 with both forms of the earlier run's bulletins: its plain forms list four
// systems and four players.
struct League {
  League() {
    testing::copyFiles(testing::testdata("run/testdata/league-07/input"), run.directory().path());
    run.write("KVSCORES.ANS", "the earlier system bulletin\r\n");
    run.write("KVPLAYER.ANS", "the earlier player bulletin\r\n");
    run.configure("07", "BBOO", 3, 2, 1);
  }

  // The game's bulletins of a pass, as a reader finds them while the game rewrites them.
  void caughtEmpty(const char* first, const char* score, const char* networth) {
    for (const char* bulletin : {first, score, networth}) run.write(bulletin, "");
  }

  std::map<std::string, std::string> bulletins() const {
    std::map<std::string, std::string> bytes;
    for (const char* name : kBulletins) bytes[name] = readFile(run.file(name));
    return bytes;
  }
  std::map<std::string, std::string> everyFile() const {
    std::map<std::string, std::string> bytes;
    for (const std::string& name : testing::fileNames(run.directory().path())) {
      bytes[name] = readFile(run.file(name));
    }
    return bytes;
  }
  // Both streams of the last run or check, as one text.
  std::string console() { return run.out() + "\n--- standard error ---\n" + run.err(); }

  TestRun run;
};

TEST(EmptyPasses, FailWhereThePreviousBulletinListsEntriesAndRunAsEverWhereItDoesNot) {
  const struct {
    const char* name;  // of its golden console text
    std::function<void(League&)> lay;
    int status;
    std::vector<std::string> kept;    // the bulletins that stay byte for byte as they were
    const char* emptySystemBulletin;  // the golden plain form written in their place, if any
  } cases[] = {
      {"systems-caught-empty",
       [](League& league) { league.caughtEmpty("BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT"); },
       1,
       {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"},
       nullptr},
      // One row is a list of entries too.
      {"previous-plain-form-of-one-row",
       [](League& league) {
         std::string plain = readFile(league.run.file("KVSCORES.TXT"));
         const std::size_t second = plain.find("\r\n(", plain.find("\r\n(") + 2);
         plain.erase(second, plain.find("\r\n\r\n", second) - second);
         league.run.write("KVSCORES.TXT", plain);
         league.caughtEmpty("BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT");
       },
       1,
       {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"},
       nullptr},
      {"players-caught-empty",
       [](League& league) { league.caughtEmpty("PLYREG.TXT", "PLYSCORE.TXT", "PLYWORTH.TXT"); },
       1,
       {"KVPLAYER.ANS", "KVPLAYER.TXT"},
       nullptr},
      {"all-weights-0",
       [](League& league) { league.run.configure("07", "BBOO", 0, 0, 0); },
       1,
       {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"},
       nullptr},
      // The system pass has no previous plain form, and writes its bulletin of no rows.
      {"all-weights-0-for-players",
       [](League& league) {
         fs::remove(league.run.file("KVSCORES.TXT"));
         league.run.configure("07", "BBOO", 0, 0, 0);
       },
       1,
       {"KVPLAYER.ANS", "KVPLAYER.TXT"},
       "KVSCORES-weights-0.TXT"},
      {"no-previous-plain-forms",
       [](League& league) {
         fs::remove(league.run.file("KVSCORES.TXT"));
         fs::remove(league.run.file("KVPLAYER.TXT"));
         league.caughtEmpty("BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT");
       },
       0,
       {},
       "KVSCORES.TXT"},
      // The plain form that a run of no rows left, on the next night.
      {"previous-plain-form-without-rows",
       [](League& league) {
         league.run.write("KVSCORES.TXT", readFile(testing::testdata(kGolden + "KVSCORES.TXT")));
         league.caughtEmpty("BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT");
       },
       0,
       {},
       "KVSCORES.TXT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    League league;
    c.lay(league);
    const auto before = league.everyFile();
    const auto earlier = league.bulletins();

    EXPECT_EQ(league.run.run({"--check", league.run.file("KVSCORER.CFG")}), c.status);
    std::string checked = league.console();
    EXPECT_EQ(league.everyFile(), before);

    EXPECT_EQ(league.run.run(), c.status);
    const std::string ran = league.console();
    expectGolden(ran, kGolden + c.name + ".txt");
    // A check shows "Would create" where a run creates, and ends as the run does.
    for (std::size_t at; (at = checked.find("     * Would create ")) != std::string::npos;) {
      checked.replace(at, 20, "     * Creating ");
    }
    if (c.status == 0) {
      const std::string nothing = "Nothing was written.\n";
      std::size_t at = checked.find(nothing);
      ASSERT_NE(at, std::string::npos);
      checked.erase(at, nothing.size());
    }
    EXPECT_EQ(checked, ran);

    for (const std::string& name : c.kept) {
      EXPECT_EQ(readFile(league.run.file(name)), earlier.at(name)) << name;
    }
    if (c.emptySystemBulletin != nullptr) {
      expectGolden(readFile(league.run.file("KVSCORES.TXT")), kGolden + c.emptySystemBulletin);
    }
  }
}

}  // namespace
}  // namespace kvscorer
