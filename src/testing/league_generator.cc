/*
 * Builds six ranking bulletins and a configuration file from a shape and its seed. For each
 * bulletin it shuffles the entry numbers, turns each into a name and prints a value that falls
 * with the place, between a heading and a closing line. A name depends on its number alone, so an
 * entry keeps it on other nights. One random engine runs through all six shuffles, so an extra
 * draw changes the orders after it.
 */
#include "testing/league_generator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <vector>

namespace kvscorer::testing {
namespace {

const char* const kWords[] = {"Copper",    "Lantern", "Starfall", "Outpost", "Night",   "Owl",
                              "Riverside", "Harbor",  "Midnight", "Heron",   "Cellar",  "Byte",
                              "Silver",    "Dragon",  "Thunder",  "Oak",     "Crystal", "Falcon"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

// Gives the numbers from first to first + count - 1, each once. The standard does not fix how
// std::shuffle uses the engine, so another library may order the same seed differently.
std::vector<int> shuffled(int count, int first, std::mt19937& random) {
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), first);
  std::shuffle(order.begin(), order.end(), random);
  return order;
}

void writeDos(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  // Binary mode keeps a platform that translates line ends from turning "\r\n" into "\r\r\n".
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) {
    // A longer line would end the block of ranking lines.
    if (line.size() > 78) std::abort();
    out << line << "\r\n";
  }
}

std::vector<std::string> header(const char* game, const char* title, const char* column) {
  char heading[128];
  std::snprintf(heading, sizeof heading, " Rank  Name                          %s", column);
  return {"",
          std::string("                       ") + game + "  -  League 42",
          "",
          std::string("                         ") + title,
          "",
          heading,
          " ----  ----------------------------  --------------"};
}

void footer(std::vector<std::string>& lines) {
  lines.push_back("");
  lines.push_back("   Day 118 of the current game.  Bulletins are written after each day of play.");
}

}  // namespace

// The 6 in playerName is the number of these titles and must change with it.
const char* const kPlayerTitles[] = {"Sir", "Lady", "Lord", "Old", "Brother", "Captain"};

// Names of at most 24 characters, so that the rows of the ranking bulletins show them whole.
std::string systemName(int n) {
  char name[64];
  // The second word moves on every 18 names: 0 gives "Copper Outpost #1", 18 gives "Copper Night
  // #19". The pairs repeat from 324 on, where only the number keeps names distinct.
  std::snprintf(name, sizeof name, "%s %s #%d", kWords[n % kWordCount],
                kWords[(n / kWordCount + 3) % kWordCount], n + 1);
  return name;
}

std::string playerName(int n) {
  char name[64];
  std::snprintf(name, sizeof name, "%s %s %d", kPlayerTitles[n % 6], kWords[(n * 7) % kWordCount],
                n + 1);
  return name;
}

void writeLeague(const std::filesystem::path& directory, const LeagueShape& shape,
                 const std::string& dataDirectory) {
  std::mt19937 random(shape.seed);
  const char* game = shape.gameA ? "Hollow Kingdoms War" : "Heron's Peak";
  const char* firstCategory = shape.gameA ? "Regions" : "Land";
  const char* kTitles[] = {shape.gameA ? "Top Systems by Regions" : "Top Systems by Land",
                           "Top Systems by Score", "Top Systems by Networth"};
  const char* kSystemFiles[] = {shape.gameA ? "BBSREG.TXT" : "BBSLAND.TXT", "BBSSCORE.TXT",
                                "BBSWORTH.TXT"};
  const char* kPlayerBulletinTitles[] = {
      shape.gameA ? "Top Players by Regions" : "Top Players by Land", "Top Players by Score",
      "Top Players by Networth"};
  const char* kPlayerFiles[] = {shape.gameA ? "PLYREG.TXT" : "PLYLAND.TXT", "PLYSCORE.TXT",
                                "PLYWORTH.TXT"};
  const char* kColumns[] = {firstCategory, "Score", "Networth"};

  for (int category = 0; category < 3; ++category) {
    std::vector<std::string> lines = header(game, kTitles[category], kColumns[category]);
    std::vector<int> order = shuffled(shape.systems, shape.firstEntry, random);
    for (int place = 0; place < shape.systems; ++place) {
      char line[128];
      // The value falls by 1379 a place, so there are no ties: 999 systems run from 1377621 to
      // 1379.
      std::snprintf(line, sizeof line, "(%3d) %-28s %14d", place + 1,
                    systemName(order[static_cast<std::size_t>(place)]).c_str(),
                    (shape.systems - place) * 1379);
      lines.push_back(line);
    }
    footer(lines);
    writeDos(directory / kSystemFiles[category], lines);
  }

  // One player in twenty is missing from the first bulletin and comes in with the others.
  for (int category = 0; category < 3; ++category) {
    std::vector<std::string> lines =
        header(game, kPlayerBulletinTitles[category], kColumns[category]);
    std::vector<int> order = shuffled(shape.players, shape.firstEntry, random);
    int place = 0;
    for (int player : order) {
      // The skip comes before the place is counted, so ranks have no gaps. Of players 0 to 998,
      // the 49 numbers 19, 39 and so on to 979 drop out.
      if (category == 0 && player % 20 == 19) {
        continue;
      }
      ++place;
      char line[128];
      // A system name of 24 characters makes a row of 75, within the limit of writeDos. Players
      // wrap round the systems of this night: with 10 systems from number 1, player 12 belongs to
      // system 2. The max avoids a division by zero when there are none.
      std::snprintf(
          line, sizeof line, "(%3d) %-28s%16d %s", place, playerName(player).c_str(),
          (shape.players - place) * 211,
          systemName(shape.firstEntry + (player - shape.firstEntry) % std::max(shape.systems, 1))
              .c_str());
      lines.push_back(line);
    }
    footer(lines);
    writeDos(directory / kPlayerFiles[category], lines);
  }

  // The line limit of writeDos holds here too: a data directory of more than 78 characters aborts
  // the program.
  writeDos(directory / "KVSCORER.CFG",
           {dataDirectory.empty() ? directory.string() : dataDirectory, "42",
            shape.gameA ? "BBOO" : "HP", std::to_string(shape.firstCategoryWeight),
            std::to_string(shape.scoreWeight), std::to_string(shape.networthWeight)});
}

}  // namespace kvscorer::testing
