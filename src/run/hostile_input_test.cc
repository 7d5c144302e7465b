// Bulletins that no game writes: the run never crashes and never reads or writes outside its
// buffers (the sanitizer build checks that), and it ends with status 0 and four whole
// bulletins, or with status 1 and its message.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "run/scoring_run.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::readFile;
using testing::TestRun;

const char* const kGameBulletins[] = {"BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT",
                                      "PLYREG.TXT", "PLYSCORE.TXT", "PLYWORTH.TXT"};

void expectCleanEnd(TestRun& run, int status, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_TRUE(status == 0 || status == 1) << status;
  if (status == 1) {
    EXPECT_TRUE(!run.err().empty() || run.out().find("mismatch") != std::string::npos);
    return;
  }
  // Standard error holds warnings at most (a bulletin without entries, for one).
  std::istringstream errors(run.err());
  for (std::string line; std::getline(errors, line);) {
    EXPECT_TRUE(line.starts_with("Warning: ")) << line;
  }
  for (const char* plain : {"KVSCORES.TXT", "KVPLAYER.TXT"}) {
    const std::string text = readFile(run.file(plain));
    EXPECT_TRUE(text.ends_with(" points for networth\r\n\r\n")) << plain;
  }
}

// Runs with every game bulletin holding `bytes`.
int runOver(TestRun& run, const std::string& bytes) {
  run.configure("07", "BBOO", 3, 2, 1);
  for (const char* bulletin : kGameBulletins) run.write(bulletin, bytes);
  return run.run();
}

TEST(HostileInput, OddBulletinsEndTheRunCleanly) {
  const std::string row = "(  1) Alpha                          412\r\n";
  std::string manyRows;
  for (int rank = 1; rank <= 1200; ++rank)
    manyRows += testing::systemLine(rank, "S" + std::to_string(rank)) + "\r\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"NUL bytes inside names", std::string("(  1) Al\0pha\r\n(  2) \0\r\n", 22)},
      {"a line of 100,000 characters", "(  1) " + std::string(100000, 'n') + "\r\n" + row},
      {"a ranking line of 100,000 characters of (", std::string(100000, '(') + "\r\n"},
      {"carriage returns only", std::string(5000, '\r')},
      {"a Ctrl-Z inside a ranking line", "(  1) Alp\x1Aha\r\n(  2) Beta\r\n"},
      {"1,200 entries", manyRows},
      {"rank -999", "(-999) Alpha\r\n"},
      {"rank 9999", "(9999) Alpha\r\n"},
      {"rank of garbage", "(#*!x) Alpha\r\n(\xff\xfe) Beta\r\n"},
      {"lines that end inside the rank field", "(\r\n(1\r\n(12)\r\n"},
      {"bytes above 127 in names", "(  1) \xb0\xb1\xb2\xdb\xc4\xc4\r\n"},
  };
  for (const auto& c : cases) {
    TestRun run;
    int status = runOver(run, c.bytes);
    expectCleanEnd(run, status, c.what);
  }
}

// A NUL in a name, and whatever follows it there, count as blanks: whatever follows it in each
// bulletin, the name is the same system's, and its row keeps its columns, so that the second
// run gives it its rank of the first.
TEST(HostileInput, NulEndsANameInEveryBulletin) {
  TestRun run;
  ASSERT_EQ(runOver(run, std::string("(  1) Al\0pha\r\n", 14)), 0);
  run.write("BBSSCORE.TXT", std::string("(  1) Al\0xyz\r\n", 14));
  run.write("BBSWORTH.TXT", std::string("(  1) Al\0\r\n", 11));
  ASSERT_EQ(run.run(), 0) << run.out();
  const std::string plain = readFile(run.file("KVSCORES.TXT"));
  EXPECT_NE(plain.find("(  1) Al" + std::string(23, ' ') +
                       "       6      1/3      1/2      1/1      1\r\n"),
            std::string::npos)
      << plain;
}

TEST(HostileInput, RandomBytes) {
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 200; ++trial) {
    TestRun run;
    run.configure("07", trial % 2 ? "BBOO" : "HP", 3, 2, 1);
    for (const char* bulletin : kGameBulletins) {
      std::string bytes(random() % 3000, '\0');
      for (char& c : bytes) {
        // Mostly ranking-line material, so that the scan gets past the leading lines.
        unsigned pick = random() % 8;
        c = pick == 0 ? '(' : pick == 1 ? '\n' : static_cast<char>(random() % 256);
      }
      run.write(bulletin, bytes);
    }
    if (trial % 3 == 0) run.write("KVSCORES.TXT", readFile(run.file("BBSREG.TXT")));
    expectCleanEnd(run, run.run(), "random trial " + std::to_string(trial));
  }
}

}  // namespace
}  // namespace kvscorer
