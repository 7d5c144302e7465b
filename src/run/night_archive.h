// The archive of a league's nights (--archive DIR): each night's bulletins, standings and page
// in a directory of its own, DIR/YYYY-MM-DD/, named by the date of the player bulletin's
// footer; the index of the nights, DIR/NIGHTS.TXT, and its two forms for the web,
// DIR/index.html and DIR/index.json; and each table's season, read back from the nights that
// the index lists, for the trend of tonight's standings.
//
// DIR may be one that other users can write too (a web server's group): it is opened once,
// and every file of it is found from that descriptor, follows no link, and is read only where
// it is the acting user's alone (Directory::ownFilesOnly, trust/archive_trust.h). DIR itself
// is never listed: the index says which nights there are.
//
// Its steps, in the order of a run, each returning what the run shows:
// - open, before the usage errors; isTheDataDirectory and filePlaces, the usage errors' tests;
// - prepare, before the first pair: DIR, the way of a run of the superuser that stays so, the
//   league's mark (LEAGUE.TXT, made exclusively on first use), whether the index can be
//   replaced, the lock file of DIR (held to the end, within the run's one wait), the leftovers
//   of dead runs, and the index, read once;
// - addSeason, after both pairs: the nights whose directories still stand, tonight's night put
//   in, and of each table its season, each night's plain form read once;
// - keep, after the files of the standings: tonight's directory, made or found and checked,
//   its six files, synced once, then the index's three, and DIR synced once. Or check, for
//   --check, which writes nothing.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/league_mark.h"
#include "common/nights.h"
#include "common/status.h"
#include "output/bulletin_writer.h"
#include "output/standings_html.h"
#include "output/web_standings.h"
#include "platform/file_system.h"

namespace kvscorer {

// The files of the archive, and of each night, by name.
inline constexpr char kLeagueMarkName[] = "LEAGUE.TXT";
inline constexpr char kNightsName[] = "NIGHTS.TXT";
inline constexpr char kIndexPageName[] = "index.html";
inline constexpr char kIndexJsonName[] = "index.json";
inline constexpr char kNightStandingsName[] = "standings.json";
inline constexpr char kNightPageName[] = "index.html";
// The most bytes of NIGHTS.TXT that a run reads: some 15,000 nights of the longest lines.
inline constexpr std::uint64_t kMostNightsBytes = 1 << 20;

// A bulletin of tonight, to be kept in tonight's night: its file's name and its bytes.
struct KeptBulletin {
  std::string name;
  const std::string* bytes;
};

class NightArchive {
 public:
  explicit NightArchive(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  ~NightArchive();
  NightArchive(const NightArchive&) = delete;
  NightArchive& operator=(const NightArchive&) = delete;

  // Opens DIR, `path` as the command line gives it, from `from` (the current directory) by
  // its rule of links. Where it cannot be opened, prepare() says so.
  void open(const Directory& from, const std::string& path);
  // Whether DIR is the data directory `data` itself, by device and inode.
  bool isTheDataDirectory(const Directory& data);
  // The archive's own files in DIR: its mark, its index, the index's page and JSON, and its
  // lock file; and where each stands, or would stand, in that order (not known where DIR could
  // not be opened).
  static std::vector<std::string> fileNames();
  std::vector<FilePlace> filePlaces();
  // For a run of the superuser that stays so: DIR must lie on the superuser's own way.
  void keepToTheSuperusersWay() { directory_.superusersWayOnly = true; }

  // Before the first pair. `league` is tonight's league; the lock of DIR is waited for at most
  // what is left of `lockWait`, the run's; with `check`, nothing is made, locked or removed.
  // Adds to `warnings` the lines of the index that hold no night.
  Status prepare(const LeagueMark& league, bool check, LockWait& lockWait,
                 std::vector<std::string>* warnings);

  // After both pairs: tonight's night (its date that of `standings.generated`) and, in each of
  // its tables, the season up to tonight, read from the plain forms of the earlier nights
  // (`systemsPlainForm`, `playersPlainForm`: the names that the layouts give them).
  void addSeason(WebStandings& standings, const std::string& systemsPlainForm,
                 const std::string& playersPlainForm);

  // The links of the page at `pagePath` (--html, as the command line gives it) to the index and
  // to the night before tonight, where DIR lies in or below the page's directory (judged from
  // the paths, as jsonLinkOf judges them); after addSeason.
  void addLinksFrom(const std::string& pagePath, PageLinks& links) const;

  // Tonight's directory, as messages show it; after addSeason, or for `date` with --check.
  std::string nightPath() const;
  std::string nightPath(const NightDate& date) const;

  // After the files of the standings: tonight's night, of `standings` and `bulletins` (as the
  // pairs wrote them), then the index. `json`, where given, is the JSON file of `standings`
  // that the run wrote already. Fails with the first step's message.
  Status keep(const WebStandings& standings, const std::vector<KeptBulletin>& bulletins,
              const std::string* json = nullptr);
  // With --check: whether DIR and tonight's night, of `date`, with `bulletinNames`, could be
  // written, found without writing anything.
  Status check(const NightDate& date, const std::vector<std::string>& bulletinNames);

 private:
  // A night of the season, whose directory was opened when it was found to stand.
  struct StandingNight {
    NightDate date;
    Directory directory;
  };

  Status writeNight(const Directory& night, const WebStandings& standings,
                    const std::vector<KeptBulletin>& bulletins, const std::string* json);
  Status writeIndex(const WebStandings& standings);
  void readSeason(WebTable& table, TableOfNight ofTable, const std::string& plainForm,
                  const std::deque<StandingNight>& recent);

  FileSystem& fileSystem_;
  Directory directory_;
  int lock_ = -1;
  LeagueMark league_;
  // The nights that the index listed, then, after addSeason, those that stand with tonight's.
  std::vector<Night> nights_;
  Night tonight_;
  std::optional<NightDate> previous_;  // the latest night before tonight that stands
};

}  // namespace kvscorer
