/*
 * Turns output paths into file places and asks the collision rule whether one of them lands on a
 * guarded place. The guarded places are gathered first, and both checks take that result and
 * return either a finished usage error or an empty string. A collision names its file by index, so
 * each list of places must keep the order of the names it was made from.
 */
#include "run/standings_guard.h"

#include "output/standings_file.h"
#include "platform/file_path.h"
#include "run/league_files.h"

namespace kvscorer {

GuardedPlaces guardedPlacesOf(FileReader& reader, Process& process,
                              const Directory& configurationFrom,
                              const std::string& configurationPath, const Directory& data) {
  GuardedPlaces guarded;
  guarded.league.push_back(reader.locate(configurationFrom, configurationPath));
  // Without an open data directory, the configuration is the only entry in the league's list.
  if (data.handle != kNoDirectory) {
    for (const LeagueFile& file : filesOfTheLeague()) {
      guarded.league.push_back(reader.locate(data, file.name));
    }
  }
  guarded.outputs = process.outputFiles();
  return guarded;
}

std::string standingsCollisionOf(FileReader& reader, const Directory& here,
                                 const std::vector<std::string>& paths,
                                 const GuardedPlaces& guarded) {
  std::vector<FilePlace> places;
  places.reserve(paths.size());
  for (const std::string& path : paths) places.push_back(reader.locate(here, path));
  const StandingsCollision collision = firstCollision(places, guarded);
  if (collision.collision == Collision::kNone) return "";
  // The index leads back to the path as it was given, so the message shows that text and not the
  // located place.
  return collisionText(collision.collision, paths[collision.file]);
}

std::string archiveCollisionOf(FileReader& reader, const Directory& here,
                               const std::string& archivePath,
                               const std::vector<std::string>& archiveNames,
                               const std::vector<FilePlace>& archive, const std::string& jsonPath,
                               const std::string& htmlPath, const GuardedPlaces& guarded) {
  std::vector<std::pair<const char*, const std::string*>> files;
  // Paths not asked for are left out, so the index alone does not tell the option: with only
  // --html given, it stands at 0. Each path therefore carries its flag.
  if (!jsonPath.empty()) files.emplace_back("--json", &jsonPath);
  if (!htmlPath.empty()) files.emplace_back("--html", &htmlPath);
  std::vector<FilePlace> places;
  places.reserve(files.size());
  for (const auto& file : files) places.push_back(reader.locate(here, *file.second));
  const StandingsCollision collision = firstArchiveCollision(archive, places, guarded);
  switch (collision.collision) {
    // Here the index counts in `archiveNames`, which must run parallel to `archive`; for
    // kOtherStandings it counts in `files`.
    case Collision::kFileOfTheLeague:
      // Named as the archive names its other files (NightArchive::nightPath).
      return "'" + filePath(archivePath, archiveNames[collision.file].c_str()) +
             "' is a file of the league, not a place for its archive";
    case Collision::kOtherStandings:
      return std::string("--archive and ") + files[collision.file].first + " both name '" +
             *files[collision.file].second + "'";
    case Collision::kNone:
    case Collision::kRunsOutput:
      break;
  }
  return "";
}

}  // namespace kvscorer
