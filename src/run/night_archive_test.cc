// The archive of nights (--archive DIR) over whole runs in this process: a season of ten nights
// through the clock seam, the season that the trend reads back from it, the links of a night,
// and what a failure at each step of the archive leaves.
#include "run/night_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "common/shown_name.h"
#include "input/previous_standings.h"
#include "platform/lookup_posix.h"
#include "run/scoring_run.h"
#include "testing/test_support.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

const char* const kBulletins[] = {"KVSCORES.ANS", "KVSCORES.TXT", "KVPLAYER.ANS", "KVPLAYER.TXT"};
const std::vector<std::string> kNightFiles = {"KVPLAYER.ANS", "KVPLAYER.TXT", "KVSCORES.ANS",
                                              "KVSCORES.TXT", "index.html",   "standings.json"};

// The systems and players of the league, by letter: a night's order is a string of letters.
const std::map<char, std::string> kSystems = {{'A', "Starfall Outpost"},
                                              {'B', "The Copper Lantern"},
                                              {'C', "Night Owl BBS"},
                                              {'D', "Harbor Light"},
                                              {'E', "Dragon's Lair"}};
const std::map<char, std::string> kPlayers = {
    {'P', "Sir Galen"}, {'Q', "Mirela"}, {'R', "Tobias"}, {'S', "Wren"}};

// A league of game A whose standings change each night, with an archive beside its page:
// league/ (the data directory), www/index.html and www/standings.json, www/nights/ (DIR).
class ArchivedLeague {
 public:
  ArchivedLeague() : league(scratch.path() / "league"), www(scratch.path() / "www") {
    fs::create_directories(league);
    fs::create_directories(www / "nights");
    writeFile(league / "KVSCORER.CFG",
              testing::dosLines({league.string(), "07", "BBOO", "3", "2", "1"}));
  }

  fs::path nights() const { return www / "nights"; }

  // The game's bulletins of a night: each category ranks the systems and the players in the
  // order of their letters.
  void lay(const std::string& systems, const std::string& players) const {
    std::vector<std::string> systemLines;
    for (std::size_t at = 0; at < systems.size(); ++at) {
      systemLines.push_back(
          testing::systemLine(static_cast<int>(at + 1), kSystems.at(systems[at])));
    }
    std::vector<std::string> playerLines;
    for (std::size_t at = 0; at < players.size(); ++at) {
      playerLines.push_back(testing::playerLine(static_cast<int>(at + 1), kPlayers.at(players[at]),
                                                kSystems.at(systems[at % systems.size()])));
    }
    for (const char* name : {"BBSREG.TXT", "BBSSCORE.TXT", "BBSWORTH.TXT"}) {
      writeFile(league / name, testing::gameBulletin(systemLines));
    }
    for (const char* name : {"PLYREG.TXT", "PLYSCORE.TXT", "PLYWORTH.TXT"}) {
      writeFile(league / name, testing::gameBulletin(playerLines));
    }
  }

  // A run at `time`, as the nightly job of a league that keeps its season runs it.
  int run(const DateTime& time, std::vector<std::string> arguments = {}) {
    if (arguments.empty()) {
      arguments = {"--json",    (www / "standings.json").string(),
                   "--html",    (www / "index.html").string(),
                   "--archive", nights().string()};
    }
    arguments.push_back((league / "KVSCORER.CFG").string());
    console = std::make_unique<testing::CapturedConsole>();
    testing::PinnedClock clock(time);
    return scoringRun(arguments, console->console(), *fileSystem, clock);
  }
  std::string err() { return shown(console->err()); }
  std::string out() { return shown(console->out()); }
  std::string shown(std::string text) const {
    const std::string top = scratch.path().string();
    for (std::size_t at; (at = text.find(top)) != std::string::npos;)
      text.replace(at, top.size(), "W");
    return text;
  }

  ScratchDirectory scratch;
  fs::path league;
  fs::path www;
  FileSystem* fileSystem = &testing::hostFileSystem();
  std::unique_ptr<testing::CapturedConsole> console;
};

DateTime at(int month, int day) {
  return {2027, month, day, 4, 30, 7, 60};
}

// The standings that the trend is read for: tonight's rows of a night's plain forms, as the
// writers of the web get them.
WebStandings standingsOfNight(const fs::path& night, const DateTime& generated) {
  WebStandings standings;
  standings.generated = generated;
  testing::OpenedDirectory directory(night);
  for (auto [table, plainForm] : {std::pair{&standings.systems, "KVSCORES.TXT"},
                                  std::pair{&standings.players, "KVPLAYER.TXT"}}) {
    const PlainForm form = readPlainForm(testing::hostFileSystem(), directory, plainForm);
    for (const PlainFormRow& row : form.rows) {
      WebRow web;
      web.rank = row.rank;
      web.name = std::string(ShownName(row.name.view()).view());
      table->rows.push_back(web);
    }
    table->previousListed = static_cast<int>(table->rows.size());
  }
  return standings;
}

// The ranks of the row of `name` in a table's season.
std::vector<int> seasonOf(const WebTable& table, const std::string& name) {
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    if (table.rows[r].name.starts_with(name)) return table.season->ranks.at(r);
  }
  return {};
}

std::vector<std::string> datesOf(const std::vector<NightDate>& nights) {
  std::vector<std::string> dates;
  for (const NightDate& night : nights) dates.push_back(nightDateText(night));
  return dates;
}

// Ten nights of a league whose standings change each night: a rerun on 03-03 (the game wrote
// its bulletins again), no run on 03-04, an entry that leaves on 03-06 and comes back, and a
// new season of the players' table alone on 03-08, begun by emptying KVPLAYER.TXT. Each night
// keeps the bulletins and the JSON file that its run wrote, with a page that links to them;
// the index lists each night once, its season marks in the players' column only; and the trend
// reads back each entry's rank on each night of its table's season, with the rerun's ranks,
// a gap where the entry was not listed, and the players' season from 03-08 only.
TEST(NightArchive, SeasonOfTenNights) {
  struct Plan {
    DateTime time;
    const char* systems;
    const char* players;
    bool newPlayersSeason = false;
  };
  const Plan plans[] = {
      {at(3, 1), "ABCDE", "PQRS"},  {at(3, 2), "BACDE", "QPRS"},       {at(3, 3), "BCADE", "QRPS"},
      {at(3, 3), "CBADE", "RQPS"},  {at(3, 5), "CBAED", "RQSP"},       {at(3, 6), "CABE", "RSQP"},
      {at(3, 7), "ACBDE", "SRQP"},  {at(3, 8), "ACDBE", "SRPQ", true}, {at(3, 9), "ADCBE", "SPRQ"},
      {at(3, 10), "DACBE", "PSRQ"}, {at(3, 11), "DABCE", "PSQR"},
  };
  ArchivedLeague season;
  // What each night's run wrote: the four bulletins in the data directory and the JSON file.
  std::map<std::string, std::map<std::string, std::string>> written;
  for (const Plan& plan : plans) {
    const std::string date = nightDateText({plan.time.year, plan.time.month, plan.time.day});
    SCOPED_TRACE(date);
    season.lay(plan.systems, plan.players);
    if (plan.newPlayersSeason) writeFile(season.league / "KVPLAYER.TXT", "");
    ASSERT_EQ(season.run(plan.time), 0) << season.err();
    EXPECT_EQ(season.err(), "");
    EXPECT_TRUE(
        season.out().ends_with("     * Creating W/www/index.html\n"
                               "     * Keeping the night in W/www/nights/" +
                               date + "\n"))
        << season.out();
    for (const char* name : kBulletins) written[date][name] = readFile(season.league / name);
    written[date]["standings.json"] = readFile(season.www / "standings.json");
  }

  std::vector<std::string> entries = {"KVSCORER.LCK", "LEAGUE.TXT", "NIGHTS.TXT", "index.html",
                                      "index.json"};
  for (const auto& [date, files] : written) entries.push_back(date);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(testing::fileNames(season.nights()), entries);
  EXPECT_EQ(written.size(), 10u);
  std::string before;  // the night before, whose page each night's page links to
  for (const auto& [date, files] : written) {
    SCOPED_TRACE(date);
    const fs::path night = season.nights() / date;
    EXPECT_EQ(testing::fileNames(night), kNightFiles);
    for (const auto& [name, bytes] : files) EXPECT_EQ(readFile(night / name), bytes) << name;
    const std::string page = readFile(night / "index.html");
    std::string links = "<a href=\"standings.json\">JSON</a>";
    if (!before.empty()) links += " <a href=\"../" + before + "/index.html\">Previous night</a>";
    links += " <a href=\"../index.html\">All nights</a></nav>";
    EXPECT_NE(page.find(links), std::string::npos) << links;
    EXPECT_EQ(page.find("class=\"trend\""), std::string::npos) << "a Trend column on a night";
    before = date;
    struct stat status;
    ASSERT_EQ(::stat(night.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0022, 0u) << "a night's directory that others may write";
    for (const std::string& name : kNightFiles) {
      ASSERT_EQ(::stat((night / name).c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0022, 0u) << name;
    }
  }
  EXPECT_EQ(readFile(season.nights() / "LEAGUE.TXT"), "Hollow Kingdoms War\n07\n");
  for (const char* name : {"NIGHTS.TXT", "index.json", "index.html"}) {
    testing::expectGolden(readFile(season.nights() / name),
                          std::string("run/testdata/season-of-nights/") + name);
  }

  // The page and the JSON file of 03-11 show the trend: a gap where an entry was not listed,
  // the players' season from 03-08 alone.
  const std::string page = readFile(season.www / "index.html");
  EXPECT_NE(page.find("<a href=\"nights/2027-03-10/index.html\">Previous night</a> "
                      "<a href=\"nights/index.html\">All nights</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<title>Ranks, oldest first: 4, 4, 4, 5, not listed, 4, 3, 2, 1, 1</title>"),
            std::string::npos);
  EXPECT_NE(page.find("<title>Ranks, oldest first: 3, 2, 1, 1</title>"), std::string::npos);
  const std::string json = readFile(season.www / "standings.json");
  EXPECT_NE(json.find("\"trendNights\": [\"2027-03-01\", \"2027-03-02\", \"2027-03-03\", "
                      "\"2027-03-05\", \"2027-03-06\", \"2027-03-07\", \"2027-03-08\", "
                      "\"2027-03-09\", \"2027-03-10\", \"2027-03-11\"]"),
            std::string::npos);
  EXPECT_NE(json.find("\"trendNights\": [\"2027-03-08\", \"2027-03-09\", \"2027-03-10\", "
                      "\"2027-03-11\"]"),
            std::string::npos);
  EXPECT_NE(json.find("\"name\": \"Harbor Light\", \"first\": {\"rank\": 1, \"points\": 15}, "
                      "\"score\": {\"rank\": 1, \"points\": 10}, \"networth\": {\"rank\": 1, "
                      "\"points\": 5}, \"trend\": [4, 4, 4, 5, null, 4, 3, 2, 1, 1]}"),
            std::string::npos);

  // Tonight again, 03-11: what the trend of its page reads back from the ten nights.
  NightArchive archive(testing::hostFileSystem());
  archive.open(currentDirectory(LinkRule::kActingUser), season.nights().string());
  LockWait wait;
  std::vector<std::string> warnings;
  ASSERT_TRUE(archive.prepare({"Hollow Kingdoms War", "07"}, false, wait, &warnings).ok());
  EXPECT_EQ(warnings, std::vector<std::string>{});
  WebStandings tonight = standingsOfNight(season.nights() / "2027-03-11", at(3, 11));
  archive.addSeason(tonight, "KVSCORES.TXT", "KVPLAYER.TXT");
  ASSERT_TRUE(tonight.systems.season && tonight.players.season);
  EXPECT_EQ(datesOf(tonight.systems.season->nights),
            (std::vector<std::string>{"2027-03-01", "2027-03-02", "2027-03-03", "2027-03-05",
                                      "2027-03-06", "2027-03-07", "2027-03-08", "2027-03-09",
                                      "2027-03-10", "2027-03-11"}));
  EXPECT_EQ(seasonOf(tonight.systems, "Harbor Light"),
            (std::vector<int>{4, 4, 4, 5, 0, 4, 3, 2, 1, 1}));
  // The rerun's ranks on 03-03, not the first run's.
  EXPECT_EQ(seasonOf(tonight.systems, "The Copper Lantern"),
            (std::vector<int>{2, 1, 2, 2, 3, 3, 4, 4, 4, 3}));
  EXPECT_EQ(datesOf(tonight.players.season->nights),
            (std::vector<std::string>{"2027-03-08", "2027-03-09", "2027-03-10", "2027-03-11"}));
  EXPECT_EQ(seasonOf(tonight.players, "Sir Galen"), (std::vector<int>{3, 2, 1, 1}));
  EXPECT_EQ(seasonOf(tonight.players, "Tobias"), (std::vector<int>{2, 3, 3, 4}));
  PageLinks links;
  archive.addLinksFrom((season.www / "index.html").string(), links);
  EXPECT_EQ(links.archiveIndex, "nights/index.html");
  EXPECT_EQ(links.previousNight, "nights/2027-03-10/index.html");
}

// Everything under `top`, by its path below it: a file's bytes, a directory, a link's text.
std::map<std::string, std::string> treeOf(const fs::path& top) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(top)) return tree;
  for (auto entry = fs::recursive_directory_iterator(top);
       entry != fs::recursive_directory_iterator(); ++entry) {
    const std::string path = fs::relative(entry->path(), top).string();
    if (entry->is_symlink()) {
      tree[path] = "link to " + fs::read_symlink(entry->path()).string();
    } else if (entry->is_directory()) {
      tree[path] = "directory";
    } else {
      tree[path] = readFile(entry->path());
    }
  }
  return tree;
}

bool isTemporary(const std::string& path) {
  return path.ends_with(".tmp") || path.ends_with(".old");
}

// A league whose archive holds its night of 03-01, with tonight's game bulletins, of 03-02, laid.
void layFirstNight(ArchivedLeague& league) {
  league.lay("ABCDE", "PQRS");
  ASSERT_EQ(league.run(at(3, 1)), 0) << league.err();
  league.lay("BACDE", "QPRS");
}

// Each failure of the archive, as the run says it, and what it leaves: a wrong archive, found
// before the first pair, replaces nothing; a night's directory that may not be used, found after
// the files of the standings, leaves them and the bulletins in place, and the index as it was.
TEST(NightArchive, FailuresOfEachStepAndWhatTheyLeave) {
  const std::string notUsable =
      "Cannot keep the night in W/www/nights/2027-03-02: it is not a directory of the job's user "
      "that only that user may write.\n";
  const struct {
    const char* what;
    std::function<void(const ArchivedLeague&)> lay;
    std::string archive;  // --archive, below W
    int status;
    std::string err;
    bool bulletins;  // tonight's bulletins and files of the standings are in place
  } cases[] = {
      {"no archive there", [](const ArchivedLeague&) {}, "www/gone", 1,
       "Cannot open archive (W/www/gone): No such file or directory.\n", false},
      {"a file where the archive belongs",
       [](const ArchivedLeague& league) { writeFile(league.www / "file", "x"); }, "www/file", 1,
       "Cannot open archive (W/www/file): Not a directory.\n", false},
      {"the data directory itself", [](const ArchivedLeague&) {}, "league/.", 2,
       "kvscorer: 'W/league/.' is the league's data directory, not a place for its archive\n"
       "Try 'kvscorer --help' for more information.\n",
       false},
      {"another league's mark",
       [](const ArchivedLeague& league) {
         writeFile(league.nights() / "LEAGUE.TXT", "Heron's Peak\n42\n");
       },
       "www/nights", 1,
       "Cannot keep the night in W/www/nights: it is the archive of Heron's Peak League 42.\n",
       false},
      {"an index of a later version",
       [](const ArchivedLeague& league) {
         writeFile(league.nights() / "NIGHTS.TXT", "kvscorer nights 2\n2027-03-01\tx\n");
       },
       "www/nights", 1,
       "Cannot open archive (W/www/nights/NIGHTS.TXT): its first line is not \"kvscorer nights "
       "1\".\n",
       false},
      {"an index larger than any index",
       [](const ArchivedLeague& league) {
         fs::resize_file(league.nights() / "NIGHTS.TXT", kMostNightsBytes + 1);
       },
       "www/nights", 1, "Cannot open archive (W/www/nights/NIGHTS.TXT): File too large.\n", false},
      {"a directory where the index belongs",
       [](const ArchivedLeague& league) {
         fs::remove(league.nights() / "NIGHTS.TXT");
         fs::create_directory(league.nights() / "NIGHTS.TXT");
       },
       "www/nights", 1, "Cannot open W/www/nights/NIGHTS.TXT for writing: Is a directory.\n",
       false},
      {"a link where tonight's night belongs",
       [](const ArchivedLeague& league) {
         fs::create_directory(league.www / "elsewhere");
         fs::create_directory_symlink("../elsewhere", league.nights() / "2027-03-02");
       },
       "www/nights", 1, notUsable, true},
      {"a file named like tonight's night",
       [](const ArchivedLeague& league) { writeFile(league.nights() / "2027-03-02", "x"); },
       "www/nights", 1, notUsable, true},
      {"tonight's night, which its group may write",
       [](const ArchivedLeague& league) {
         fs::create_directory(league.nights() / "2027-03-02");
         ::chmod((league.nights() / "2027-03-02").c_str(), 0775);
       },
       "www/nights", 1, notUsable, true},
      {"tonight's night, which another user planted (0777)",
       [](const ArchivedLeague& league) {
         fs::create_directory(league.nights() / "2027-03-02");
         ::chmod((league.nights() / "2027-03-02").c_str(), 0777);
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown((league.nights() / "2027-03-02").c_str(), 4343, 4343), 0);
         }
       },
       "www/nights", 1, notUsable, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ArchivedLeague league;
    layFirstNight(league);
    c.lay(league);
    const auto archived = treeOf(league.nights());
    const std::string previousPage = readFile(league.www / "index.html");
    const std::string previousBulletin = readFile(league.league / "KVSCORES.TXT");
    EXPECT_EQ(league.run(at(3, 2), {"--json", (league.www / "standings.json").string(), "--html",
                                    (league.www / "index.html").string(), "--archive",
                                    (league.scratch.path() / c.archive).string()}),
              c.status);
    EXPECT_EQ(league.err(), c.err);
    EXPECT_EQ(readFile(league.league / "KVSCORES.TXT") != previousBulletin, c.bulletins);
    EXPECT_EQ(readFile(league.www / "index.html") != previousPage, c.bulletins);
    // The archive as it was: no night, no index, no leftover.
    EXPECT_EQ(treeOf(league.nights()), archived);
    EXPECT_EQ(treeOf(league.www / "elsewhere"), (std::map<std::string, std::string>{}));
  }
}

// Lines of the index that hold no night (a hand's edit, a damaged disk) are dropped with a
// warning, and the run goes on; the nights whose directories no longer stand (pruned by the
// sysop, or never the acting user's own) drop out of the index without a word; DIR itself is
// never listed, so a night that the index does not list is not taken in.
TEST(NightArchive, IndexKeepsTheNightsThatStandAndDropsWhatIsNoNight) {
  ArchivedLeague league;
  layFirstNight(league);
  for (const char* date : {"2027-02-26", "2027-02-27", "2027-02-28"}) {
    fs::create_directory(league.nights() / date);
  }
  fs::remove_all(league.nights() / "2027-02-27");  // pruned
  fs::create_directory_symlink("2027-03-01", league.nights() / "2027-02-25");
  writeFile(league.nights() / "2027-02-24", "a file named like a night");
  fs::create_directory(league.nights() / "2027-02-23");  // a night that the index never listed
  writeFile(league.nights() / "LEAGUE.TXT", "Hollow Kingdoms War\r\n07\r\n");  // a hand's
  writeFile(league.nights() / "NIGHTS.TXT",
            "kvscorer nights 1\n"
            "2027-02-24\t-:A file\t-\n"
            "2027-02-25\t-:A link\t-\n"
            "2027-02-26\t*:Kept\t*\n"
            "not a night at all\n"
            "2027-02-27\t-:Pruned\t-\n"
            "2027-02-30\t-:No day\t-\n"
            "2027-02-28\t-:Kept too\t-:Someone\n" +
                readFile(league.nights() / "NIGHTS.TXT").substr(18));
  ASSERT_EQ(league.run(at(3, 2)), 0);
  EXPECT_EQ(league.err(),
            "Warning: lines 5 and 7 of W/www/nights/NIGHTS.TXT hold no night of the archive; they "
            "are dropped.\n");
  EXPECT_EQ(readFile(league.nights() / "NIGHTS.TXT"),
            "kvscorer nights 1\n"
            "2027-02-26\t*:Kept\t*\n"
            "2027-02-28\t-:Kept too\t-:Someone\n"
            "2027-03-01\t*:Starfall Outpost\t*:Sir Galen\n"
            "2027-03-02\t-:The Copper Lantern\t-:Mirela\n");
  EXPECT_EQ(readFile(league.nights() / "LEAGUE.TXT"), "Hollow Kingdoms War\r\n07\r\n");
}

// Whole runs of the night of 03-02 in which one call of the file seam fails: a run that fails
// says so, and every file of the archive, of the web and of the league is then as the run of
// 03-01 left it, whole as the run of 03-02 writes it, or, where it was not there, absent; no
// temporary file is left; a night's files go in before the index, so an index of tonight is
// one whose night stands whole; and a failure in the archive leaves the bulletins and the
// files of the standings in place.
TEST(NightArchive, EveryFailedFileCallLeavesEachFileWholeOrAsItWas) {
  const testing::FileCall kinds[] = {testing::FileCall::kCreate, testing::FileCall::kWrite,
                                     testing::FileCall::kSync,   testing::FileCall::kClose,
                                     testing::FileCall::kRename, testing::FileCall::kSyncDirectory};
  auto everything = [](const ArchivedLeague& league) {
    std::map<std::string, std::string> files = treeOf(league.www);
    for (const char* name : kBulletins) files[name] = readFile(league.league / name);
    return files;
  };
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
  {
    ArchivedLeague league;
    layFirstNight(league);
    before = everything(league);
    testing::FaultyFileSystem counting;
    league.fileSystem = &counting;
    ASSERT_EQ(league.run(at(3, 2)), 0);
    after = everything(league);
  }
  int failed = 0;
  for (testing::FileCall kind : kinds) {
    testing::FaultyFileSystem counting;
    {
      ArchivedLeague league;
      layFirstNight(league);
      league.fileSystem = &counting;
      ASSERT_EQ(league.run(at(3, 2)), 0);
    }
    for (int failAt = 1; failAt <= counting.calls(kind); ++failAt) {
      SCOPED_TRACE(testing::describe(kind, failAt));
      ArchivedLeague league;
      layFirstNight(league);
      testing::FaultyFileSystem faulty(kind, failAt,
                                       kind == testing::FileCall::kSyncDirectory ? EIO : ENOSPC);
      league.fileSystem = &faulty;
      const int status = league.run(at(3, 2));
      // A pass's state file that cannot be kept fails nothing, with its warning.
      const bool stateFile = faulty.failedPath().ends_with(".PRV") ||
                             faulty.failedPath().find(".PRV.") != std::string::npos;
      EXPECT_EQ(status, stateFile ? 0 : 1) << faulty.failedPath();
      EXPECT_TRUE(league.err().starts_with(stateFile ? "Warning: cannot keep " : "Cannot "))
          << league.err();
      failed += stateFile ? 0 : 1;
      const auto now = everything(league);
      for (const auto& [path, bytes] : now) {
        EXPECT_FALSE(isTemporary(path)) << path;
        if (isTemporary(path)) continue;
        const bool asBefore = before.count(path) != 0 && before.at(path) == bytes;
        const bool asAfter = after.count(path) != 0 && after.at(path) == bytes;
        EXPECT_TRUE(asBefore || asAfter) << path;
      }
      const bool inTheArchive = faulty.failedPath().find("/www/nights") != std::string::npos;
      if (inTheArchive) {
        for (const char* name : {"KVSCORES.ANS", "KVPLAYER.TXT", "index.html", "standings.json"}) {
          EXPECT_EQ(now.at(name), after.at(name)) << name;
        }
      }
      if (now.at("nights/NIGHTS.TXT") == after.at("nights/NIGHTS.TXT")) {
        for (const std::string& name : kNightFiles) {
          const std::string path = "nights/2027-03-02/" + name;
          EXPECT_EQ(now.count(path) != 0 ? now.at(path) : "", after.at(path)) << path;
        }
      }
    }
  }
  // Of the archive alone: its night's six files and the index's three, each created, written,
  // synced, closed and renamed, and the night's directory made; two syncs of directories.
  EXPECT_GE(failed, 9 * 5 + 1 + 2);
}

// The order in which a night goes into place, under a umask of 002: tonight's directory made,
// its six files each complete with no write bit of its group or others, made durable, renamed
// in their order with the signals held, the directory synced; then the index's three files
// likewise, NIGHTS.TXT last, and DIR synced; all under the lock of DIR.
TEST(NightArchive, NightGoesIntoPlaceBeforeTheIndexEachDirectorySyncedOnce) {
  ArchivedLeague league;
  layFirstNight(league);
  testing::FaultyFileSystem recording;
  league.fileSystem = &recording;
  const mode_t umask = ::umask(002);
  ASSERT_EQ(league.run(at(3, 2)), 0) << league.err();
  ::umask(umask);
  std::vector<std::string> events;
  bool archive = false;
  const std::regex temporary(R"(\.[0-9]+\.[0-9a-f]+\.tmp)");
  for (const std::string& made : recording.events()) {
    // NAME.<pid>.<random>.tmp as NAME.tmp
    const std::string event = league.shown(std::regex_replace(made, temporary, ".tmp"));
    if (event.starts_with("mkdir")) archive = true;
    if (archive) events.push_back(event);
  }
  std::vector<std::string> expected = {"mkdir W/www/nights/2027-03-02"};
  const std::vector<std::string> night = {"KVSCORES.ANS", "KVSCORES.TXT",   "KVPLAYER.ANS",
                                          "KVPLAYER.TXT", "standings.json", "index.html"};
  const std::vector<std::string> index = {"index.json", "index.html", "NIGHTS.TXT"};
  for (const auto& [files, directory, previous] :
       {std::tuple{night, "W/www/nights/2027-03-02", false},
        std::tuple{index, "W/www/nights", true}}) {
    for (const std::string& name : files) {
      if (previous)
        expected.push_back("owner " + name + ".tmp " + std::to_string(::geteuid()) + ":" +
                           std::to_string(::getegid()));
      expected.push_back(previous ? "remove-acl " + name + ".tmp" : "mode " + name + ".tmp 0644");
      if (previous) expected.push_back("mode " + name + ".tmp 0644");
      expected.push_back("sync " + name + ".tmp");
    }
    expected.push_back("hold");
    for (const std::string& name : files) expected.push_back("rename " + name + ".tmp " + name);
    expected.push_back("release");
    expected.push_back(std::string("sync-dir ") + directory);
  }
  expected.push_back("unlock");
  EXPECT_EQ(events, expected);
}

// Tonight's night swapped for another between its making and its use (by the hook of the seam,
// at exactly that moment): for a link to a directory of the job's user, or for a directory that
// another user made for all to write. The run refuses it, and writes nothing into it.
TEST(NightArchive, NightSwappedBetweenItsMakingAndItsUseIsRefused) {
  const struct {
    const char* what;
    std::function<void(const fs::path& night, const fs::path& elsewhere)> swap;
    bool superuserOnly;
  } cases[] = {
      {"for a link",
       [](const fs::path& night, const fs::path& elsewhere) {
         fs::remove(night);
         fs::create_directory_symlink(elsewhere, night);
       },
       false},
      {"for another user's directory, 0777",
       [](const fs::path& night, const fs::path& elsewhere) {
         fs::remove(night);
         fs::rename(elsewhere, night);
         ASSERT_EQ(::chown(night.c_str(), 4343, 4343), 0);
         ::chmod(night.c_str(), 0777);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.superuserOnly && ::geteuid() != 0) continue;
    ArchivedLeague league;
    layFirstNight(league);
    const fs::path elsewhere = league.www / "elsewhere";
    fs::create_directory(elsewhere);
    int swaps = 0;
    setDirectoryMadeHook([&](const std::string& path) {
      if (path.ends_with("/2027-03-02")) {
        c.swap(path, elsewhere);
        ++swaps;
      }
    });
    EXPECT_EQ(league.run(at(3, 2)), 1);
    setDirectoryMadeHook({});
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(league.err(),
              "Cannot keep the night in W/www/nights/2027-03-02: it is not a directory of the "
              "job's user that only that user may write.\n");
    EXPECT_EQ(treeOf(league.nights() / "2027-03-02" / "."), (std::map<std::string, std::string>{}));
    EXPECT_EQ(readFile(league.nights() / "NIGHTS.TXT").find("2027-03-02"), std::string::npos);
  }
}

// --check: the archive and tonight's night are checked as a run would write them, and nothing
// is made, locked or replaced: no mark, no lock file, no night, no index.
TEST(NightArchive, CheckWritesNothingAndFailsWhereARunWould) {
  {
    ArchivedLeague league;
    league.lay("ABCDE", "PQRS");
    EXPECT_EQ(league.run(at(3, 1), {"--check", "--archive", league.nights().string()}), 0)
        << league.err();
    EXPECT_TRUE(
        league.out().ends_with("     * Would keep the night in W/www/nights/2027-03-01\n"
                               "Nothing was written.\n"))
        << league.out();
    EXPECT_EQ(treeOf(league.nights()), (std::map<std::string, std::string>{}));
  }
  const struct {
    const char* what;
    std::function<void(const ArchivedLeague&)> lay;
    std::string err;
  } cases[] = {
      {"tonight's night, a link",
       [](const ArchivedLeague& league) {
         fs::create_directory_symlink("2027-03-01", league.nights() / "2027-03-02");
       },
       "Cannot keep the night in W/www/nights/2027-03-02: it is not a directory of the job's user "
       "that only that user may write.\n"},
      {"a directory in the place of a night's file",
       [](const ArchivedLeague& league) {
         fs::create_directories(league.nights() / "2027-03-02" / "KVPLAYER.TXT");
       },
       "Cannot open W/www/nights/2027-03-02/KVPLAYER.TXT for writing: Is a directory.\n"},
      {"a directory in the place of the index's page",
       [](const ArchivedLeague& league) {
         fs::remove(league.nights() / "index.html");
         fs::create_directory(league.nights() / "index.html");
       },
       "Cannot open W/www/nights/index.html for writing: Is a directory.\n"},
      {"another league's mark",
       [](const ArchivedLeague& league) {
         writeFile(league.nights() / "LEAGUE.TXT", "Hollow Kingdoms War\n08\n");
       },
       "Cannot keep the night in W/www/nights: it is the archive of Hollow Kingdoms War League "
       "08.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ArchivedLeague league;
    layFirstNight(league);
    c.lay(league);
    const auto archived = treeOf(league.nights());
    EXPECT_EQ(league.run(at(3, 2), {"--check", "--archive", league.nights().string()}), 1)
        << league.out();
    EXPECT_EQ(league.err(), c.err);
    EXPECT_EQ(treeOf(league.nights()), archived);
  }
}

// A plain form of a night of the plain forms of the systems, as the writer words its footer.
std::string plainForm(const std::vector<std::string>& names, const std::string& date) {
  std::vector<std::string> lines = {"", " Overall Rankings", ""};
  for (std::size_t at = 0; at < names.size(); ++at) {
    lines.push_back(testing::systemLine(static_cast<int>(at + 1), names[at]));
  }
  if (!date.empty()) {
    lines.insert(lines.end(),
                 {"", "     generated on " + date + " at 04:30:07 --- total possible score is 15"});
  }
  return testing::dosLines(lines);
}

// The trend reads a night only where its directory stands as the job user's own, reached without
// a link, and each of its plain forms only where it is a whole form that no one else could have
// written: a link in its place, one that its group may write or another user's, and one without
// its footer, each take that night off the table's trend, and the other table keeps it.
TEST(NightArchive, TrendReadsOnlyTheJobUsersOwnPlainForms) {
  ScratchDirectory scratch;
  const fs::path nights = scratch.path() / "nights";
  fs::create_directories(nights);
  const std::vector<std::string> names = {"Alpha", "Beta"};
  std::string index = "kvscorer nights 1\n";
  for (int day = 1; day <= 6; ++day) {
    const std::string date = nightDateText({2027, 2, day});
    index += date + "\t-:Alpha\t-:Alpha\n";
    fs::create_directory(nights / date);
    writeFile(nights / date / "KVPLAYER.TXT",
              plainForm(names, "02/0" + std::to_string(day) + "/2027"));
    writeFile(nights / date / "KVSCORES.TXT",
              plainForm(names, "02/0" + std::to_string(day) + "/2027"));
  }
  writeFile(nights / "NIGHTS.TXT", index);
  writeFile(nights / "LEAGUE.TXT", "Hollow Kingdoms War\n07\n");
  fs::remove(nights / "2027-02-02" / "KVSCORES.TXT");
  fs::create_symlink("../2027-02-01/KVSCORES.TXT", nights / "2027-02-02" / "KVSCORES.TXT");
  ::chmod((nights / "2027-02-03" / "KVSCORES.TXT").c_str(), 0664);
  writeFile(nights / "2027-02-04" / "KVSCORES.TXT", plainForm(names, ""));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((nights / "2027-02-05" / "KVSCORES.TXT").c_str(), 4343, 4343), 0);
  } else {
    fs::remove(nights / "2027-02-05" / "KVSCORES.TXT");
  }
  // A night whose directory its group may write still stands for the trend.
  ::chmod((nights / "2027-02-06").c_str(), 0775);

  NightArchive archive(testing::hostFileSystem());
  archive.open(currentDirectory(LinkRule::kActingUser), nights.string());
  LockWait wait;
  std::vector<std::string> warnings;
  ASSERT_TRUE(archive.prepare({"Hollow Kingdoms War", "07"}, true, wait, &warnings).ok());
  WebStandings tonight;
  tonight.generated = {2027, 2, 7, 4, 30, 7, 0};
  for (WebTable* table : {&tonight.systems, &tonight.players}) {
    table->previousListed = 2;
    table->rows = {WebRow{}, WebRow{}};
    table->rows[0].rank = 1;
    table->rows[0].name = "Beta" + std::string(21, ' ');
    table->rows[1].rank = 2;
    table->rows[1].name = "Alpha" + std::string(20, ' ');
  }
  archive.addSeason(tonight, "KVSCORES.TXT", "KVPLAYER.TXT");
  EXPECT_EQ(datesOf(tonight.systems.season->nights),
            (std::vector<std::string>{"2027-02-01", "2027-02-06", "2027-02-07"}));
  EXPECT_EQ(tonight.systems.season->ranks, (std::vector<std::vector<int>>{{2, 2, 1}, {1, 1, 2}}));
  EXPECT_EQ(datesOf(tonight.players.season->nights),
            (std::vector<std::string>{"2027-02-01", "2027-02-02", "2027-02-03", "2027-02-04",
                                      "2027-02-05", "2027-02-06", "2027-02-07"}));
  PageLinks links;
  archive.addLinksFrom((scratch.path() / "index.html").string(), links);
  EXPECT_EQ(links.archiveIndex, "nights/index.html");
  EXPECT_EQ(links.previousNight, "nights/2027-02-06/index.html");
  archive.addLinksFrom((scratch.path() / "www" / "index.html").string(), links = {});
  EXPECT_EQ(links.archiveIndex, "");
  EXPECT_EQ(links.previousNight, "");
}

// League 07 keeps two nights long ago in its archive, whole: the earlier nights that the runs of
// the real program find (run/archive_end_to_end_test.py, and under wine), and its golden files.
TEST(NightArchive, League07KeepsTwoNightsLongAgo) {
  ArchivedLeague league;
  testing::copyFiles(testing::testdata("run/testdata/league-07/input"), league.league);
  for (const DateTime& time :
       {DateTime{2001, 3, 1, 4, 30, 7, 60}, DateTime{2001, 3, 2, 4, 30, 7, 60}}) {
    ASSERT_EQ(league.run(time, {"--archive", league.nights().string()}), 0) << league.err();
  }
  std::vector<std::string> names;
  for (const auto& [path, bytes] : treeOf(league.nights())) {
    if (bytes == "directory" || path == "KVSCORER.LCK") continue;
    names.push_back(path);
    testing::expectGolden(bytes, "run/testdata/archive/earlier/" + path);
  }
  EXPECT_EQ(names.size(), 4u + 2 * kNightFiles.size());
}

}  // namespace
}  // namespace kvscorer
