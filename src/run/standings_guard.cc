#include "run/standings_guard.h"

#include "output/standings_file.h"
#include "run/league_files.h"

namespace kvscorer {

GuardedPlaces guardedPlacesOf(FileReader& reader, Process& process,
                              const Directory& configurationFrom,
                              const std::string& configurationPath, const Directory& data) {
  GuardedPlaces guarded;
  guarded.league.push_back(reader.locate(configurationFrom, configurationPath));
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
  return collisionText(collision.collision, paths[collision.file]);
}

}  // namespace kvscorer
