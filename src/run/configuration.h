// The configuration file and the settings of a run.
//
// Six DOS text lines: data directory, league id, game kind, first-category weight, score
// weight, networth weight. Each line gives its own setting; of a line's text only the first
// 120, 4, 8, 4, 4 and 4 characters count and the rest of the line is dropped. Nothing is
// validated: a short or garbled file loads with empty texts and zero weights where lines
// are missing. The only failure is a file that cannot be opened.
#pragma once

#include <cstdint>
#include <string>

namespace kvscorer {

struct RunContext;

struct Settings {
  std::string dataDirectory;
  std::string leagueId;
  std::string gameKind;
  std::int16_t firstCategoryWeight = 0;
  std::int16_t scoreWeight = 0;
  std::int16_t networthWeight = 0;
};

// Game A ("Hollow Kingdoms War") when the game kind begins with "B" or "b"; every other
// game kind, the empty one included, is game B ("Heron's Peak").
bool isGameA(const Settings& settings);
// The regions bulletins are read for game A when the fourth character of the game kind is
// "O" or "o"; the land bulletins in every other case.
bool readsRegionsBulletin(const Settings& settings);

// Stage 1: loads the settings from `configurationPath` and announces the league.
// 0 on success; 1, with a message on standard error, when the file cannot be opened.
int loadConfiguration(RunContext& context, const std::string& configurationPath);

}  // namespace kvscorer
