/*
 * Builds the list of a league's file names on the first call and returns that same list
 * afterwards. Names come from the games, then from the passes that default settings resolve to,
 * through one filter that drops nulls and repeats.
 */
#include "run/league_files.h"

#include <algorithm>
#include <string_view>

#include "common/game.h"
#include "common/settings.h"
#include "output/bulletin_writer.h"
#include "platform/file_replacer.h"
#include "run/configuration.h"

namespace kvscorer {

const std::vector<LeagueFile>& filesOfTheLeague() {
  static const std::vector<LeagueFile> files = [] {
    std::vector<LeagueFile> list;
    auto add = [&](const char* name, bool read) {
      if (name == nullptr) return;
      // Compares characters, not pointers; a repeated name keeps its first place and first read
      // flag, so the order of the calls below matters.
      if (std::none_of(list.begin(), list.end(), [&](const LeagueFile& file) {
            return std::string_view(file.name) == name;
          })) {
        // Only the pointer is kept, so the name must outlive the local settings below.
        list.push_back({name, read});
      }
    };
    for (const Game* game : {&kHollowKingdomsWar, &kHeronsPeak}) {
      for (const Game::FirstBulletins* first : {&game->regionsBulletins, &game->landBulletins}) {
        add(first->systems, true);
        add(first->players, true);
      }
    }
    // The passes are the same for every game but in their first bulletins.
    Settings settings;
    resolveGameAndPasses(settings);
    for (const PassDescription* pass : {&settings.systems, &settings.players}) {
      add(pass->scoreBulletin, true);
      add(pass->networthBulletin, true);
    }
    // A second loop, so that both passes' game bulletins precede the ranking files.
    for (const PassDescription* pass : {&settings.systems, &settings.players}) {
      add(pass->layout->ansiFileName, false);
      add(pass->layout->plainFileName, true);
      add(pass->layout->stateFileName, true);
    }
    add(kLockFileName, false);
    return list;
  }();
  return files;
}

}  // namespace kvscorer
