// The journal's priorities, as a service's run gets them: systemd names the stream that it
// connected to the journal in JOURNAL_STREAM ("DEVICE:INODE"). On that stream, every line of
// a failure and of the lines that belong to it starts with "<3>", every line of a warning
// with "<4>", and every other line is as it stands; every other stream is byte for byte as
// ever. The real program writes to real files, whose device and inode stand in for the
// journal's stream.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// Where JOURNAL_STREAM points.
enum class Journal { kStandardError, kStandardOutput, kBoth, kNeither };

struct Destination {
  Journal journal;
  const char* heading;
};
const Destination kDestinations[] = {
    {Journal::kStandardError, "JOURNAL_STREAM names standard error"},
    {Journal::kStandardOutput, "JOURNAL_STREAM names standard output"},
    // StandardError=inherit, the default: one stream for both.
    {Journal::kBoth, "JOURNAL_STREAM names standard output, and standard error is the same"},
    {Journal::kNeither, "JOURNAL_STREAM names another file"},
};

std::string quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

std::string streamOf(const fs::path& file) {
  struct stat status;
  EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// Runs the program in `directory` with `arguments`, with JOURNAL_STREAM as `journal` says,
// and returns the exit status and what each file received.
std::string runInto(const fs::path& directory, Journal journal,
                    const std::vector<std::string>& arguments) {
  const fs::path out = directory.parent_path() / "out";
  const fs::path err = directory.parent_path() / "err";
  const fs::path other = directory.parent_path() / "other";
  for (const fs::path& file : {out, err, other}) writeFile(file, "");
  const std::string stream = journal == Journal::kStandardError ? streamOf(err)
                             : journal == Journal::kNeither     ? streamOf(other)
                                                                : streamOf(out);
  std::string command = "cd " + quoted(directory.string()) + " && JOURNAL_STREAM=" + stream +
                        " timeout -s KILL 60 " + quoted(testing::scorerBinary());
  for (const std::string& argument : arguments) command += " " + quoted(argument);
  command += " >> " + quoted(out.string());
  command += journal == Journal::kBoth ? " 2>&1" : " 2>> " + quoted(err.string());
  const int status = std::system(command.c_str());
  std::string received = "status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  received += "\n--- standard output ---\n" + readFile(out);
  if (journal != Journal::kBoth) received += "--- standard error ---\n" + readFile(err);
  return received;
}

// Runs of league 07 that fail or warn in each way that a run can, each with JOURNAL_STREAM
// naming each destination in turn: the transcripts of all four, against one golden file.
TEST(JournalPriorities, FailuresAndWarningsOnTheJournalsStreamCarryTheirPriority) {
  const struct {
    const char* name;
    std::vector<std::string> configuration;
    std::function<void(const fs::path&)> lay;
    std::vector<std::string> arguments;
  } cases[] = {
      // Two warnings, then a failure and its hint.
      {"missing-data-directory",
       {"./missing", "07", "BBOO", "O3", "2x", "12345"},
       [](const fs::path&) {},
       {}},
      // The mismatch on standard output, and its line on standard error.
      {"mismatch",
       {".", "07", "BBOO", "3", "2", "1"},
       [](const fs::path& league) {
         writeFile(league / "BBSSCORE.TXT", testing::gameBulletin({testing::systemLine(1, "X")}));
       },
       {}},
      // A warning, then a failure of two lines.
      {"caught-empty",
       {".", "07", "BBOO", "3", "2", "1"},
       [](const fs::path& league) {
         for (const char* name : {"BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT"}) {
           writeFile(league / name, "");
         }
       },
       {}},
      {"usage-error", {".", "07", "BBOO", "3", "2", "1"}, [](const fs::path&) {}, {"--chek"}},
      // A check that warns and succeeds: only the warning carries a prefix.
      {"check-with-a-warning",
       {".", "07", "BBOO", "3", "+2", "1;"},
       [](const fs::path&) {},
       {"--check"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string transcripts;
    for (const Destination& destination : kDestinations) {
      testing::ScratchDirectory scratch;
      const fs::path league = scratch.path() / "league";
      fs::create_directory(league);
      testing::copyFiles(testing::testdata("run/testdata/league-07/input"), league);
      writeFile(league / "KVSCORER.CFG", testing::dosLines(c.configuration));
      c.lay(league);
      transcripts += std::string("=== ") + destination.heading + " ===\n" +
                     runInto(league, destination.journal, c.arguments);
    }
    testing::expectGolden(transcripts,
                          std::string("run/testdata/journal-priorities/") + c.name + ".txt");
  }
}

}  // namespace
}  // namespace kvscorer
