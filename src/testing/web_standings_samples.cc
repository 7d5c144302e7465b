// Writes the JSON file or a web page of a test league, the archive's index of the test
// season, or the UTF-8 of every byte of code page 437, to standard output, for the tests that
// hand them to real parsers and a browser, and for the README's pictures:
//   kvscorer_web_standings_samples LEAGUE json|html|night-html
//   kvscorer_web_standings_samples index|cp437
// LEAGUE is hostile, game-b, season (the hostile league with a season), or full-scale,
// full-scale-30 or full-scale-60 (without a season, or with one of 30 or 60 nights).
// "night-html" is the league's page as the archive keeps it for its night.
#include <cstdio>
#include <string>
#include <string_view>

#include "output/nights_html.h"
#include "output/standings_html.h"
#include "output/standings_json.h"
#include "testing/season_fixture.h"
#include "testing/web_standings_fixture.h"
#include "text/cp437_unicode.h"

namespace {

using namespace kvscorer;

bool standingsOf(std::string_view league, WebStandings& standings, PageLinks& links) {
  if (league == "hostile") {
    standings = testing::hostileWebStandings();
    links.json = testing::hostileJsonLink();
  } else if (league == "game-b") {
    standings = testing::gameBWebStandings();
  } else if (league == "season") {
    standings = testing::seasonWebStandings();
    links = testing::seasonPageLinks();
  } else if (league == "full-scale" || league == "full-scale-30" || league == "full-scale-60") {
    const std::size_t nights = league == "full-scale" ? 0 : league == "full-scale-30" ? 30 : 60;
    standings = testing::fullScaleWebStandings(nights);
    links.json = "standings.json";
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc >= 2 ? argv[1] : "";
  std::string text;
  bool known = true;
  if (argc == 2 && first == "cp437") {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    text = utf8FromCp437(bytes);
  } else if (argc == 2 && first == "index") {
    text =
        nightsHtml(testing::kSeasonGame, testing::kSeasonLeagueId, testing::seasonNightsFixture());
  } else if (argc == 3) {
    const std::string_view form = argv[2];
    WebStandings standings;
    PageLinks links;
    known = standingsOf(first, standings, links);
    if (form == "json") {
      text = standingsJson(standings);
    } else if (form == "html") {
      text = standingsHtml(standings, links);
    } else if (form == "night-html") {
      text = standingsHtml(standings, testing::nightPageLinks(), PageForm::kArchivedNight);
    } else {
      known = false;
    }
  } else {
    known = false;
  }
  if (!known) {
    std::fputs(
        "usage: kvscorer_web_standings_samples LEAGUE json|html|night-html | index | cp437\n",
        stderr);
    return 2;
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
