#include "trust/standings_collision.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

constexpr FileIdentity kData{true, 8, 100};  // the data directory
constexpr FileIdentity kWeb{true, 8, 200};   // another directory
constexpr FileIdentity kOtherDevice{true, 9, 100};
constexpr FileIdentity kLog{true, 8, 301};  // where standard output and standard error go

FilePlace at(FileIdentity directory, const char* name, FileIdentity file = {}) {
  return {true, directory, name, file};
}

TEST(StandingsCollision, PlacesAreOneByDirectoryAndNameInAnyCaseOrAsOneFile) {
  const FilePlace unknown;
  const struct {
    const char* what;
    FilePlace a;
    FilePlace b;
    bool same;
  } cases[] = {
      {"one name in one directory", at(kData, "KVSCORES.ANS"), at(kData, "KVSCORES.ANS"), true},
      {"in another case", at(kData, "kvscores.ans"), at(kData, "KVSCORES.ANS"), true},
      {"in mixed case", at(kData, "KvScOrEs.AnS"), at(kData, "kVsCoReS.aNs"), true},
      {"a name one letter apart", at(kData, "KVSCORES.ANT"), at(kData, "KVSCORES.ANS"), false},
      {"a longer name", at(kData, "KVSCORES.ANS2"), at(kData, "KVSCORES.ANS"), false},
      {"a name that is the other's start", at(kData, "KVSCORES"), at(kData, "KVSCORES.ANS"), false},
      // Only ASCII letters are folded: 0xC4 and 0xE4 are no case pair here.
      {"letters beyond ASCII", at(kData, "\xC4.TXT"), at(kData, "\xE4.TXT"), false},
      {"the same name in another directory", at(kWeb, "KVSCORES.ANS"), at(kData, "KVSCORES.ANS"),
       false},
      {"the same file number on another device", at(kOtherDevice, "KVSCORES.ANS"),
       at(kData, "KVSCORES.ANS"), false},
      {"one existing file under two names (a hard link)", at(kWeb, "copy.txt", {true, 8, 7}),
       at(kData, "KVSCORES.TXT", {true, 8, 7}), true},
      {"two existing files", at(kData, "a", {true, 8, 7}), at(kData, "b", {true, 8, 8}), false},
      {"an existing and a new file of one name", at(kData, "A", {true, 8, 7}), at(kData, "a"),
       true},
      {"a place that could not be found", unknown, at(kData, "KVSCORES.ANS"), false},
      {"two places that could not be found", unknown, unknown, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(samePlace(c.a, c.b), c.same) << c.what;
    EXPECT_EQ(samePlace(c.b, c.a), c.same) << c.what << ", the other way round";
  }
}

// The order of the usage errors where more than one applies: a file of the league, then the
// run's output, then both files in one place; of the files, the JSON file first.
TEST(StandingsCollision, TheFirstCollisionOfTheCommandLine) {
  using enum Collision;
  GuardedPlaces guarded;
  guarded.league = {at(kData, "KVSCORER.CFG"), at(kData, "KVSCORES.ANS"),
                    at(kData, "KVSCORES.TXT", {true, 8, 11}), at(kData, "KVSCORER.LCK")};
  guarded.outputs = {kLog, kLog};
  const FilePlace json = at(kWeb, "standings.json");
  const FilePlace page = at(kWeb, "index.html");
  const FilePlace log = at(kWeb, "kvscorer.log", kLog);
  const struct {
    const char* what;
    std::vector<FilePlace> files;
    StandingsCollision collision;
  } cases[] = {
      {"no file", {}, {}},
      {"two files of their own", {json, page}, {}},
      {"the page where a bulletin would be made",
       {page, at(kData, "kvscores.ans")},
       {kFileOfTheLeague, 1}},
      {"the configuration", {at(kData, "KVSCORER.CFG")}, {kFileOfTheLeague, 0}},
      {"a hard link of a plain form", {at(kWeb, "copy.txt", {true, 8, 11})}, {kFileOfTheLeague, 0}},
      {"the lock file", {json, at(kData, "KVSCORER.LCK")}, {kFileOfTheLeague, 1}},
      {"the log of the run", {log}, {kRunsOutput, 0}},
      {"the log of the run, the page", {json, log}, {kRunsOutput, 1}},
      {"both in one place", {json, at(kWeb, "STANDINGS.JSON")}, {kOtherStandings, 1}},
      {"the log, and both in it", {log, log}, {kRunsOutput, 0}},
      {"a file of the league wins over the log before it",
       {log, at(kData, "KVSCORES.ANS")},
       {kFileOfTheLeague, 1}},
      {"a file of the league wins over both in one place",
       {at(kData, "KVSCORES.ANS"), at(kData, "KVSCORES.ANS")},
       {kFileOfTheLeague, 0}},
      {"a page that could not be found", {json, FilePlace()}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstCollision(c.files, guarded), c.collision) << c.what;
  }
}

// The files of the archive of nights against the league's and the web's: a file of the league
// first, in the archive's order; then the files of the standings, the JSON file first.
TEST(StandingsCollision, TheFirstCollisionOfTheArchive) {
  using enum Collision;
  constexpr FileIdentity kArchive{true, 8, 300};
  GuardedPlaces guarded;
  guarded.league = {at(kData, "KVSCORER.CFG"), at(kData, "KVSCORES.TXT", {true, 8, 11})};
  const std::vector<FilePlace> archive = {at(kArchive, "LEAGUE.TXT"),
                                          at(kArchive, "NIGHTS.TXT", {true, 8, 21}),
                                          at(kArchive, "index.html"), at(kArchive, "index.json")};
  const std::vector<FilePlace> notFound(archive.size());  // DIR could not be opened
  const struct {
    const char* what;
    GuardedPlaces guarded;
    std::vector<FilePlace> archive;
    std::vector<FilePlace> files;
    StandingsCollision collision;
  } cases[] = {
      {"no file of the standings", guarded, archive, {}, {}},
      {"the page and the JSON file beside the archive",
       guarded,
       archive,
       {at(kWeb, "standings.json"), at(kWeb, "index.html")},
       {}},
      {"the page where the index's page stands",
       guarded,
       archive,
       {at(kWeb, "standings.json"), at(kArchive, "INDEX.HTML")},
       {kOtherStandings, 1}},
      {"the JSON file where the index's JSON stands, before the page's",
       guarded,
       archive,
       {at(kArchive, "index.json"), at(kArchive, "index.html")},
       {kOtherStandings, 0}},
      {"the JSON file as a hard link of the index",
       guarded,
       archive,
       {at(kWeb, "nights.txt", {true, 8, 21})},
       {kOtherStandings, 0}},
      {"the configuration where the mark stands, before the page",
       {{at(kArchive, "league.txt")}, {}, {}},
       archive,
       {at(kArchive, "index.html")},
       {kFileOfTheLeague, 0}},
      {"a plain form as a hard link of the index",
       {{at(kData, "KVPLAYER.TXT", {true, 8, 21})}, {}, {}},
       archive,
       {},
       {kFileOfTheLeague, 1}},
      {"an archive that could not be opened", guarded, notFound, {at(kArchive, "index.html")}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstArchiveCollision(c.archive, c.files, c.guarded), c.collision) << c.what;
  }
}

// When a file of the standings is written: the place that its directory's handle shows, against
// the league, the run's output and the files already written.
TEST(StandingsCollision, TheCollisionOfAFileWhenItIsWritten) {
  using enum Collision;
  GuardedPlaces guarded;
  guarded.league = {at(kData, "KVSCORES.ANS")};
  guarded.outputs = {kLog};
  guarded.standings = {at(kWeb, "standings.json", {true, 8, 400})};
  EXPECT_EQ(collisionOf(at(kWeb, "index.html"), guarded), kNone);
  EXPECT_EQ(collisionOf(at(kData, "KVSCORES.ANS"), guarded), kFileOfTheLeague);
  EXPECT_EQ(collisionOf(at(kWeb, "kvscorer.log", kLog), guarded), kRunsOutput);
  EXPECT_EQ(collisionOf(at(kWeb, "Standings.Json"), guarded), kOtherStandings);
  EXPECT_EQ(collisionOf(FilePlace(), guarded), kNone);
  // The run's output, where it goes to no file (a closed descriptor), is no place.
  EXPECT_EQ(collisionOf(at(kWeb, "new.html"), {{}, {FileIdentity()}, {}}), kNone);
}

}  // namespace
}  // namespace kvscorer
