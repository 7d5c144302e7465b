// The archive of nights (--archive DIR) over whole runs in this process: a season of ten nights
// through the clock seam, the season that the trend reads back from it, the links of a night,
// and what a failure at each step of the archive leaves.
#include "run/night_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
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
  for (const auto& [date, files] : written) {
    SCOPED_TRACE(date);
    const fs::path night = season.nights() / date;
    EXPECT_EQ(testing::fileNames(night), kNightFiles);
    for (const auto& [name, bytes] : files) EXPECT_EQ(readFile(night / name), bytes) << name;
    EXPECT_NE(readFile(night / "index.html").find("<a href=\"standings.json\">JSON</a>"),
              std::string::npos);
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

}  // namespace
}  // namespace kvscorer
