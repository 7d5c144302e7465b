// A run that has too little memory: however little it has, it ends with its bulletins written,
// or says that the memory was not enough and ends with status 1, leaving no temporary file and
// the previous bulletins as they were. It never aborts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};

struct Ended {
  int status;  // the exit status, or 128 and the signal that ended the program
  std::string err;
};

// Runs the program in `directory` with at most `kilobytes` of address space; with `journal`,
// its standard error is the stream that JOURNAL_STREAM names, as under systemd.
Ended runWithin(const fs::path& directory, int kilobytes, const std::string& arguments = "",
                bool journal = false) {
  const fs::path err = directory.parent_path() / "err.log";
  testing::writeFile(err, "");
  std::string stream;
  if (journal) {
    struct stat status;
    EXPECT_EQ(::stat(err.c_str(), &status), 0);
    stream = "JOURNAL_STREAM=" + std::to_string(status.st_dev) + ":" +
             std::to_string(status.st_ino) + " ";
  }
  const std::string command = "cd '" + directory.string() + "' && ulimit -v " +
                              std::to_string(kilobytes) + " && " + stream + "exec '" +
                              testing::scorerBinary() + "' " + arguments + " > /dev/null 2>> '" +
                              err.string() + "'";
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(err)};
}

// A bulletin with the date and time of its footer blanked out.
std::string timeless(std::string text) {
  std::size_t at = text.find("generated on ");
  if (at != std::string::npos) text.replace(at + 13, 22, 22, '#');
  return text;
}

// From the least address space in which the program can be loaded at all up to 16 MB, in
// steps of 20 KB; every other run's standard error goes to the journal, where the message is
// an error.
TEST(LowMemory, EveryRunEndsWithItsBulletinsOrSaysThatMemoryWasShort) {
#ifdef KVSCORER_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve far more address space than any limit here";
#endif
  testing::ScratchDirectory scratch;
  const fs::path league = scratch.path() / "league";
  fs::create_directory(league);
  testing::copyFiles(testing::testdata("run/testdata/league-07/input"), league);
  testing::writeFile(league / "KVSCORER.CFG",
                     testing::dosLines({".", "07", "BBOO", "3", "2", "1"}));
  std::map<std::string, std::string> previous;
  for (const char* bulletin : kBulletins) previous[bulletin] = readFile(league / bulletin);

  // The loader's own failures come before the program runs: its refusals (126, 127), and, in
  // a space too small for its first mapping beside a larger program, its own crash (SIGSEGV,
  // in ld.so, before any of the program's code), which --version meets too.
  int least = 1024;
  for (int status;
       least < 16384 && ((status = runWithin(league, least, "--version").status) == 126 ||
                         status == 127 || status == 128 + SIGSEGV);) {
    least += 20;
  }
  int written = 0;
  for (int kilobytes = least; kilobytes <= 16384; kilobytes += 20) {
    SCOPED_TRACE(std::to_string(kilobytes) + " KB");
    for (const auto& [name, bytes] : previous) {
      if (bytes.empty()) {
        fs::remove(league / name);
      } else {
        testing::writeFile(league / name, bytes);
      }
    }
    const bool journal = kilobytes / 20 % 2 == 1;
    Ended ended = runWithin(league, kilobytes, "", journal);
    if (ended.status == 0) {
      ++written;
      EXPECT_EQ(ended.err, "");
    } else {
      ASSERT_EQ(ended.status, 1) << ended.err;
      EXPECT_EQ(ended.err, journal ? "<3>Not enough memory.\n" : "Not enough memory.\n");
    }
    // Each bulletin is the previous one or the whole new one; all are new after a success.
    for (const char* bulletin : kBulletins) {
      const std::string now = readFile(league / bulletin);
      const bool fresh =
          timeless(now) == timeless(readFile(testing::testdata(
                               std::string("run/testdata/league-07/expected/") + bulletin)));
      EXPECT_TRUE(fresh || (ended.status != 0 && now == previous[bulletin])) << bulletin;
    }
    for (const std::string& name : testing::fileNames(league)) {
      EXPECT_FALSE(name.ends_with(".tmp") || name.ends_with(".old")) << name;
    }
  }
  EXPECT_GT(written, 0);
}

}  // namespace
}  // namespace kvscorer
