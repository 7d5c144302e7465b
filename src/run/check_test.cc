// A check (--check) reads, scores and orders everything as a run does, but replaces and
// creates nothing: the data directory stays as it was, file for file and time stamp for time
// stamp, its own time stamp included, so that not even a temporary file came and went.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TestRun;

// Every entry of a directory with its bytes and time stamp, and the directory's own.
std::map<std::string, std::string> snapshot(const fs::path& directory) {
  std::map<std::string, std::string> entries;
  auto stamp = [](const fs::path& path) {
    return std::to_string(fs::last_write_time(path).time_since_epoch().count());
  };
  entries["."] = stamp(directory);
  for (const std::string& name : testing::fileNames(directory)) {
    entries[name] = stamp(directory / name) + " " + readFile(directory / name);
  }
  return entries;
}

// League 07 with the earlier run's bulletins.
struct League {
  League() {
    testing::copyFiles(testing::testdata("run/testdata/league-07/input"), run.directory().path());
    run.write("KVSCORES.ANS", "the earlier system bulletin\r\n");
    // A leftover of a run that died an hour ago, which only a real run removes.
    const std::string leftover = "KVSCORES.ANS.999999999.0.tmp";
    run.write(leftover, "half a bulletin");
    fs::last_write_time(run.file(leftover),
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    run.configure("07", "BBOO", 3, 2, 1);
  }

  int check() { return run.run({"--check", run.file("KVSCORER.CFG")}); }

  TestRun run;
};

TEST(Check, ReadsScoresAndOrdersEverythingButWritesNothing) {
  League league;
  TestRun& run = league.run;
  const auto before = snapshot(run.directory().path());
  EXPECT_EQ(league.check(), 0);
  testing::expectGolden(run.out(), "run/testdata/league-07/expected/check.txt");
  EXPECT_EQ(run.err(), "");
  EXPECT_EQ(snapshot(run.directory().path()), before);
}

// A check fails where a real run would, with the same status and message: a failure of the
// input, or a target that the run could not replace, found without writing.
TEST(Check, FailsWhereARunWouldWithTheSameMessage) {
  const struct {
    const char* what;
    std::function<void(TestRun&)> lay;
    std::string err;
  } cases[] = {
      {"a system that the first bulletin lacks",
       [](TestRun& run) {
         run.write("BBSSCORE.TXT", testing::gameBulletin({testing::systemLine(1, "Stranger")}));
       },
       "DATA/BBSSCORE.TXT lists \"Stranger                    \", which DATA/BBSREG.TXT does "
       "not.\n"},
      {"a data directory that does not exist",
       [](TestRun& run) {
         run.write("KVSCORER.CFG",
                   testing::dosLines({run.file("missing"), "07", "BBOO", "3", "2", "1"}));
       },
       "Cannot open bulletin file (DATA/missing/BBSREG.TXT): No such file or directory.\n"
       "Hint: line 1 of DATA/KVSCORER.CFG names DATA/missing, which does not exist.\n"},
      {"a missing bulletin", [](TestRun& run) { fs::remove(run.file("PLYWORTH.TXT")); },
       "Cannot open bulletin file (DATA/PLYWORTH.TXT): No such file or directory.\n"},
      {"too many entries",
       [](TestRun& run) {
         std::vector<std::string> lines;
         for (int rank = 1; rank <= 1000; ++rank) {
           lines.push_back(testing::systemLine(rank, "BBS " + std::to_string(rank)));
         }
         run.write("BBSREG.TXT", testing::gameBulletin(lines));
       },
       "Too many entries in DATA/BBSREG.TXT (at most 999).\n"},
      {"a read-only bulletin",
       [](TestRun& run) { ::chmod(run.file("KVSCORES.TXT").c_str(), 0444); },
       "Cannot open DATA/KVSCORES.TXT for writing: Permission denied.\n"},
      {"a directory where a bulletin belongs",
       [](TestRun& run) { fs::create_directory(run.file("KVPLAYER.ANS")); },
       "Cannot open DATA/KVPLAYER.ANS for writing: Is a directory.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    League fresh;
    c.lay(fresh.run);
    const auto before = snapshot(fresh.run.directory().path());
    EXPECT_EQ(fresh.check(), 1);
    EXPECT_EQ(fresh.run.err(), c.err);
    const std::string checked = fresh.run.out();
    EXPECT_EQ(checked.find("Nothing was written."), std::string::npos);
    EXPECT_EQ(snapshot(fresh.run.directory().path()), before);

    EXPECT_EQ(fresh.run.run(), 1);
    EXPECT_EQ(fresh.run.err(), c.err);
    std::string ran = fresh.run.out();
    for (std::size_t at; (at = ran.find("     * Creating ")) != std::string::npos;) {
      ran.replace(at, 16, "     * Would create ");
    }
    EXPECT_EQ(checked, ran);
  }
}

}  // namespace
}  // namespace kvscorer
