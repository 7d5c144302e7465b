// Writes a form of the test season to standard output, for the tests that hand them to real
// parsers and a browser:
//   kvscorer_season_samples index-json|index-html|nights-text
//   kvscorer_season_samples graphics
// "graphics" is a page of the season's chart and the rows' trend lines, with their style, in
// the colours of the standings' page (black, light grey text; white in print), so that the
// browser can measure them as that page shows them.
#include <cstdio>
#include <string>
#include <string_view>

#include "output/nights_html.h"
#include "output/nights_json.h"
#include "output/nights_writer.h"
#include "output/season_chart.h"
#include "output/trend_svg.h"
#include "output/web_standings.h"
#include "testing/season_fixture.h"
#include "text/html_text.h"

namespace {

using namespace kvscorer;

std::string graphicsPage() {
  std::string page =
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>The season's graphics</title>\n<style>\n"
      "html { background: #000; color: #aaa; }\n"
      "body { margin: 0; padding: 1rem 0.75rem; font-family: monospace; }\n"
      "@media print { html { background: #fff; color: #000; } }\n";
  page += kSeasonChartStyle;
  page += kTrendStyle;
  page += "</style>\n</head>\n<body>\n<main>\n<h1>The season's graphics</h1>\n";
  const std::vector<ChartLine> lines = testing::chartLinesFixture();
  page += seasonChart("systems", "Overall Rankings", testing::chartNightsFixture(), lines);
  page +=
      "<table>\n<caption>Trends</caption>\n<thead>\n<tr><th scope=\"col\">Name</th>"
      "<th scope=\"col\">Trend</th></tr>\n</thead>\n<tbody>\n";
  for (const ChartLine& line : lines) {
    page += "<tr><td>" + htmlText(webText(line.name)) + "</td><td>" + trendSvg(line.ranks) +
            "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n</main>\n</body>\n</html>\n";
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view form = argc == 2 ? argv[1] : "";
  const std::vector<Night> nights = testing::seasonNightsFixture();
  std::string text;
  if (form == "index-json") {
    text = nightsJson(testing::kSeasonGame, testing::kSeasonLeagueId, nights);
  } else if (form == "index-html") {
    text = nightsHtml(testing::kSeasonGame, testing::kSeasonLeagueId, nights);
  } else if (form == "nights-text") {
    text = nightsText(nights);
  } else if (form == "graphics") {
    text = graphicsPage();
  } else {
    std::fputs("usage: kvscorer_season_samples index-json|index-html|nights-text|graphics\n",
               stderr);
    return 2;
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}
