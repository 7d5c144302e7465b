// Whole runs in which one call of the file seam fails: whatever fails, the run says so and
// ends with status 1, the bulletin being written stays as the earlier run left it, and no
// temporary file is left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "run/scoring_run.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::FaultyFileSystem;
using testing::FileCall;
using testing::readFile;
using testing::testdata;
using testing::TestRun;

const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};
const std::string kExpected = "run/testdata/worked-example/expected/";

// The worked example, over a directory that holds an earlier run's four bulletins.
void layEarlierRun(const TestRun& run) {
  testing::copyFiles(testdata("run/testdata/worked-example/input"), run.directory().path());
  run.write("KVSCORES.ANS", "\e[0mthe earlier system bulletin\r\n");
  run.write("KVPLAYER.ANS", "\e[0mthe earlier player bulletin\r\n");
  run.configure("07", "BBOO", 3, 2, 1);
}

// Which of the four bulletins a path of the seam is about (temporary names begin with it).
std::string bulletinOf(const std::string& path) {
  std::string name = std::filesystem::path(path).filename();
  for (const char* bulletin : kBulletins) {
    if (name.rfind(bulletin, 0) == 0) return bulletin;
  }
  return "";
}

TEST(ScoringRunFaults, EveryFailedFileCallKeepsTheBulletinBeingWritten) {
  const FileCall kinds[] = {FileCall::kCreate, FileCall::kWrite, FileCall::kSync,
                            FileCall::kClose,  FileCall::kLink,  FileCall::kRename};
  TestRun clean;
  layEarlierRun(clean);
  const std::vector<std::string> files = testing::fileNames(clean.directory().path());
  std::map<std::string, std::string> earlier;
  for (const char* bulletin : kBulletins) earlier[bulletin] = readFile(clean.file(bulletin));

  int failures = 0;
  for (FileCall kind : kinds) {
    FaultyFileSystem counting;
    TestRun counted(counting);
    layEarlierRun(counted);
    ASSERT_EQ(counted.run(), 0);
    for (int error : {ENOSPC, EIO, EACCES}) {
      for (int failAt = 1; failAt <= counting.calls(kind); ++failAt) {
        SCOPED_TRACE(testing::describe(kind, failAt) + ", " + std::strerror(error));
        FaultyFileSystem faulty(kind, failAt, error);
        TestRun run(faulty);
        layEarlierRun(run);
        EXPECT_EQ(run.run(), 1);
        ++failures;

        const std::string failed = bulletinOf(faulty.failedPath());
        ASSERT_FALSE(failed.empty()) << faulty.failedPath();
        EXPECT_EQ(run.err(), kind == FileCall::kCreate
                                 ? "Cannot open DATA/" + failed + " for writing.\n"
                                 : "Cannot write DATA/" + failed + ".\n");
        const bool playerPass = failed.rfind("KVPLAYER", 0) == 0;
        for (const char* bulletin : kBulletins) {
          const bool sameBulletin = std::string(bulletin).substr(0, 8) == failed.substr(0, 8);
          if (sameBulletin || !playerPass) {
            EXPECT_EQ(readFile(run.file(bulletin)), earlier[bulletin]) << bulletin;
          } else {
            // The system pass was done before the player pass failed.
            EXPECT_EQ(readFile(run.file(bulletin)), readFile(testdata(kExpected + bulletin)));
          }
        }
        EXPECT_EQ(testing::fileNames(run.directory().path()), files);
      }
    }
  }
  // Each bulletin is created, written, synced, closed and renamed once per form.
  EXPECT_GE(failures, 3 * (4 + 4 + 4 + 4 + 2 + 4));
}

}  // namespace
}  // namespace kvscorer
