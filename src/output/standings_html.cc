#include "output/standings_html.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "output/season_chart.h"
#include "output/standings_json.h"
#include "output/trend_svg.h"
#include "text/html_text.h"
#include "text/text_format.h"

namespace kvscorer {
namespace {

// The colours of the ANSI bulletins, as a VGA text screen shows them, made light enough for a
// contrast of at least 4.5:1 on black: normal text light grey, bright white white, the title
// bright yellow, the overall rank bright red between red brackets, the title's rules grey.
// On paper, dark on white.
//
// A row's rank, movement, name and total take at most the width of a phone's screen: the
// names' column (two of them for players) takes what the screen leaves beside the other
// three, the width of the page's and of the box's scroll bars and of the page's padding
// counted off, between 8 and 25 characters. The rest of a table scrolls inside its box.
constexpr std::string_view kStyle = R"css(:root { color-scheme: dark; }
html {
  background: #000;
  color: #aaa;
  -webkit-text-size-adjust: 100%;
  text-size-adjust: 100%;
}
body {
  margin: 0;
  padding: 1rem 0.5rem;
  font-family: ui-monospace, "Cascadia Mono", "DejaVu Sans Mono", "Liberation Mono", Menlo,
    Consolas, monospace;
  font-size: 1rem;
  line-height: 1.4;
}
main { width: max-content; max-width: 100%; margin: 0 auto; }
h1 {
  display: flex;
  align-items: center;
  justify-content: center;
  gap: 0 1ch;
  margin: 0 0 0.75rem;
  font-size: 1.25rem;
  font-weight: normal;
  color: #ff5;
  text-align: center;
  overflow-wrap: anywhere;
}
h1 span { flex: none; }
h1 span::before { content: "\2500\2500\2500"; color: #888; }
header p { margin: 0 0 0.5rem; }
nav { margin: 0 0 1.5rem; }
nav a { display: inline-block; min-height: 24px; margin-right: 2ch; line-height: 24px; }
a { color: #5ff; }
.scroll {
  --name: clamp(8ch, calc(100vw - 1rem - 30px - 20ch), 25ch);
  position: relative;
  max-height: 100dvh;
  overflow: auto;
  margin: 0 0 1.5rem;
}
#players { --name: clamp(8ch, calc((100vw - 1rem - 30px - 21ch) / 2), 25ch); }
.scroll:focus-visible { outline: 2px solid #5ff; outline-offset: 2px; }
table { border-collapse: separate; border-spacing: 0; }
caption { text-align: left; color: #fff; padding: 0 0.5ch 0.5rem; }
th, td { padding: 0.1rem 0.5ch 0; }
thead th {
  position: sticky;
  top: 0;
  z-index: 1;
  background: #000;
  color: #fff;
  font-weight: normal;
  text-align: left;
  vertical-align: bottom;
  border-bottom: 1px solid #888;
}
thead .sub { display: block; color: #aaa; }
tbody th, td.b {
  min-width: var(--name);
  font-weight: normal;
  text-align: left;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
tbody tr { scroll-margin-top: 5em; }
tbody tr:target { outline: 1px solid #ff5; outline-offset: -1px; }
td { text-align: right; white-space: nowrap; }
td.k { color: #f55; }
td.k::before { content: "("; color: #e44; }
td.k::after { content: ")"; color: #e44; }
td.t { color: #fff; }
td.c { text-align: center; white-space: pre; }
td.u { color: #5f5; }
td.d { color: #f55; }
td.w { color: #ff5; }
td > span {
  position: absolute;
  width: 1px;
  height: 1px;
  overflow: hidden;
  clip: rect(0 0 0 0);
  clip-path: inset(50%);
  white-space: nowrap;
}
tfoot td { text-align: left; padding-top: 0.75rem; }
footer p { margin: 0 0 0.5rem; white-space: pre-wrap; }
@media screen and (max-width: 30em) {
  body { font-size: 0.875rem; }
}
@page { size: A4 landscape; margin: 10mm; }
@media print {
  :root { color-scheme: light; }
  html { background: #fff; color: #000; }
  body { padding: 0; font-size: 9pt; }
  main { width: auto; }
  h1 { color: #000; font-size: 14pt; }
  h1 span::before { color: #333; }
  a { color: #00e; }
  nav { margin-bottom: 9pt; }
  .scroll { --name: 25ch; max-height: none; overflow: visible; margin-bottom: 9pt; }
  #players { --name: 25ch; }
  thead th { position: static; background: #fff; color: #000; border-bottom-color: #000; }
  thead .sub, caption, td.t { color: #000; }
  td.k, td.k::before, td.k::after, td.d { color: #a00; }
  td.u { color: #060; }
  td.w { color: #000; }
  tbody tr:target { outline: none; }
}
)css";

// The page's icon: a podium in the title's yellow and the text's greys, on black.
constexpr std::string_view kIcon =
    "data:image/svg+xml,%3Csvg%20xmlns='http://www.w3.org/2000/svg'%20viewBox='0%200%2016%2016'"
    "%3E%3Crect%20width='16'%20height='16'%20fill='%23000'/%3E%3Crect%20x='6'%20y='3'%20"
    "width='4'%20height='12'%20fill='%23ff5'/%3E%3Crect%20x='1'%20y='7'%20width='4'%20"
    "height='8'%20fill='%23aaa'/%3E%3Crect%20x='11'%20y='10'%20width='4'%20height='5'%20"
    "fill='%23888'/%3E%3C/svg%3E";

// "12/25/2026 at 04:30:07", as the bulletins' footers give a date and time.
std::string footerDate(const DateTime& at) {
  return formatText("%02d/%02d/%04d at %02d:%02d:%02d", at.month, at.day, at.year, at.hour,
                    at.minute, at.second);
}

// "(UTC+01:00)", "(UTC-09:30)".
std::string offsetText(int minutes) {
  const int offset = std::abs(minutes);
  return formatText("(UTC%c%02d:%02d)", minutes < 0 ? '-' : '+', offset / 60, offset % 60);
}

// "1 place", "3 places".
std::string places(int count) {
  return formatText("%d %s", count, count == 1 ? "place" : "places");
}

// The movement of a row: its mark, with the words that a screen reader says in a visually
// hidden span, and its class; an empty cell on a season's first night.
std::string movementCell(const WebRow& row, const WebTable& table) {
  if (table.previousListed == 0) return "<td></td>";
  if (row.previousStanding == PreviousStanding::kShared) {
    return "<td><span> previous rank unknown</span></td>";
  }
  if (isNewEntry(row, table)) return "<td class=\"w\">NEW<span> new entry</span></td>";
  const std::optional<int> movement = movementOf(row);
  if (!movement) return "<td><span> previous rank unknown</span></td>";
  if (*movement > 0) {
    return formatText("<td class=\"u\">\u25B2%d<span> up %s</span></td>", *movement,
                      places(*movement).c_str());
  }
  if (*movement < 0) {
    return formatText("<td class=\"d\">\u25BC%d<span> down %s</span></td>", -*movement,
                      places(-*movement).c_str());
  }
  return "<td>=<span> no change</span></td>";
}

// A rank and its points, as the bulletin's "%3d/%-3d" stands them: the slash in one column.
std::string categoryCell(const CategoryStanding& category) {
  return formatText("<td class=\"c\">%3d/%-3ld</td>", category.rank,
                    static_cast<long>(category.points));
}

// "Regions" or "Land" over "Rank/Points", "Score" and "Networth" likewise.
std::string categoryHeading(const std::string& name) {
  return name + " <span class=\"sub\">Rank/Points</span>";
}

// "Regions" for "regions": a column heading names its category so.
std::string capitalised(std::string word) {
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
  return word;
}

struct TableForm {
  const char* id;       // of the box, and the start of each row's id
  const char* caption;  // and the box's accessible name
  const char* nameHeading;
  bool players;
};

// What the page shows of a table's season: its rows' trends over the latest 30 nights, and
// its chart over the latest 60. Nothing on a night's page in the archive, and no chart of a
// table that lists nobody.
struct SeasonShown {
  std::optional<TableTrend> trend;
  std::optional<TableTrend> chart;
};

SeasonShown seasonShown(const WebTable& table, PageForm form) {
  if (form != PageForm::kCurrent) return {};
  SeasonShown shown{latestSeason(table, kRowTrendNights), std::nullopt};
  if (!table.rows.empty()) shown.chart = latestSeason(table, kSeasonChartNights);
  return shown;
}

// The chart of the season of `table`: its first rows' lines over the season's latest nights.
std::string chartOf(const WebTable& table, const TableTrend& season, const TableForm& form) {
  std::vector<ChartLine> lines;
  const std::size_t count = std::min(table.rows.size(), kSeasonChartLines);
  lines.reserve(count);
  for (std::size_t r = 0; r < count; ++r) lines.push_back({table.rows[r].name, season.ranks[r]});
  return seasonChart(form.id, form.caption, season.nights, lines);
}

// The table, after the chart of its season and with its Trend column where `season` has them.
void writeTable(std::string& html, const WebStandings& standings, const WebTable& table,
                const TableForm& form, const SeasonShown& season) {
  if (season.chart) html += chartOf(table, *season.chart, form);
  const std::optional<TableTrend>& trend = season.trend;
  std::vector<std::string> headings = {"Rank", "Move&shy;ment", form.nameHeading};
  if (form.players) headings.emplace_back("BBS Name");
  headings.emplace_back("Total Score");
  headings.push_back(categoryHeading(capitalised(standings.firstCategory)));
  headings.push_back(categoryHeading("Score"));
  headings.push_back(categoryHeading("Networth"));
  headings.emplace_back("Prev Rank");
  if (trend) headings.emplace_back("Trend");

  html += formatText(
      "<div class=\"scroll\" id=\"%s\" tabindex=\"0\" role=\"region\" aria-label=\"%s\">\n"
      "<table>\n<caption>%s</caption>\n<thead>\n<tr>",
      form.id, form.caption, form.caption);
  for (const std::string& heading : headings) html += "<th scope=\"col\">" + heading + "</th>";
  html += "</tr>\n</thead>\n";
  // A table that lists nobody has no body, of which tidy would warn.
  if (!table.rows.empty()) html += "<tbody>\n";
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const WebRow& row = table.rows[r];
    html += formatText("<tr id=\"%s-%d\"><td class=\"k\">%d</td>", form.id, static_cast<int>(r + 1),
                       row.rank);
    html += movementCell(row, table);
    html += "<th scope=\"row\">" + htmlText(webText(row.name)) + "</th>";
    if (form.players) html += "<td class=\"b\">" + htmlText(webText(row.bbs)) + "</td>";
    html += formatText("<td class=\"t\">%ld</td>", static_cast<long>(row.total));
    html += categoryCell(row.first) + categoryCell(row.score) + categoryCell(row.networth);
    html += row.previous == 0 ? std::string("<td>-</td>") : formatText("<td>%d</td>", row.previous);
    if (trend) html += "<td>" + trendSvg(trend->ranks[r]) + "</td>";
    html += "</tr>\n";
  }
  if (!table.rows.empty()) html += "</tbody>\n";
  html += formatText(
      "<tfoot>\n<tr><td colspan=\"%d\">total possible score is %ld</td></tr>\n</tfoot>\n"
      "</table>\n</div>\n",
      static_cast<int>(headings.size()), static_cast<long>(table.possible));
}

// How a table's movement was measured: "movement since" the previous standings' date, "First
// night of the season" where they listed nobody, nothing where their footer gave no date.
std::string movementNote(const WebTable& table) {
  if (table.previousListed == 0) return "First night of the season";
  if (!table.previousGenerated) return "";
  return "movement since " + footerDate(*table.previousGenerated);
}

// The line under the title: the date and time of writing, then how the movement was measured,
// once where both tables agree.
std::string whenLine(const WebStandings& standings) {
  const DateTime& at = standings.generated;
  std::string line =
      formatText("Standings of <time datetime=\"%s\">%s %s</time>", iso8601(at).c_str(),
                 footerDate(at).c_str(), offsetText(at.utcOffsetMinutes).c_str());
  const std::string systems = movementNote(standings.systems);
  const std::string players = movementNote(standings.players);
  if (systems == players) {
    if (!systems.empty()) line += "; " + systems;
  } else {
    if (!systems.empty()) line += "; Overall Rankings: " + systems;
    if (!players.empty()) line += "; Player Rankings: " + players;
  }
  return line;
}

// The league, the date and the two leaders, for a link's preview.
std::string description(const WebStandings& standings, const std::string& title) {
  const DateTime& at = standings.generated;
  auto leader = [](const WebTable& table) {
    return table.rows.empty() ? std::string("none") : webText(table.rows.front().name);
  };
  return htmlText(
      formatText("Standings of %s on %02d/%02d/%04d. Leading system: %s. "
                 "Leading player: %s.",
                 title.c_str(), at.month, at.day, at.year, leader(standings.systems).c_str(),
                 leader(standings.players).c_str()));
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string jsonLinkOf(const std::string& pagePath, const std::string& jsonPath) {
  namespace fs = std::filesystem;
  const fs::path page = fs::path(pagePath).lexically_normal();
  const fs::path json = fs::path(jsonPath).lexically_normal();
  if (page.root_path() != json.root_path()) return "";
  fs::path directory = page.parent_path();
  if (directory.empty()) directory = ".";
  const fs::path relative = json.lexically_relative(directory);
  if (relative.empty() || *relative.begin() == ".." || relative == ".") return "";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string link;
  for (const fs::path& part : relative) {
    if (!link.empty()) link += '/';
    for (char c : part.string()) {
      const unsigned char byte = static_cast<unsigned char>(c);
      if (isUnreserved(byte)) {
        link += c;
      } else {
        link += '%';
        link += kHex[byte >> 4];
        link += kHex[byte & 0xF];
      }
    }
  }
  return link;
}

std::string standingsHtml(const WebStandings& standings, const PageLinks& links, PageForm form) {
  const SeasonShown systemsSeason = seasonShown(standings.systems, form);
  const SeasonShown playersSeason = seasonShown(standings.players, form);
  const std::string plainTitle = standings.game + " League " + webText(standings.leagueId);
  const std::string title = htmlText(plainTitle);
  const std::string about = description(standings, plainTitle);
  std::string html;
  html += "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += "<title>" + title + "</title>\n";
  html += "<meta name=\"description\" content=\"" + about + "\">\n";
  html += "<meta property=\"og:title\" content=\"" + title + "\">\n";
  html += "<meta property=\"og:description\" content=\"" + about + "\">\n";
  html += "<meta property=\"og:type\" content=\"website\">\n";
  html += "<link rel=\"icon\" href=\"" + std::string(kIcon) + "\">\n<style>\n";
  html += kStyle;
  if (systemsSeason.trend || playersSeason.trend) html += kTrendStyle;
  if (systemsSeason.chart || playersSeason.chart) html += kSeasonChartStyle;
  html += "</style>\n</head>\n<body>\n<main>\n<header>\n";
  // The rules are drawn by the style, beside a no-break space that keeps each span whole.
  html += "<h1><span aria-hidden=\"true\">&nbsp;</span>" + title +
          "<span aria-hidden=\"true\">&nbsp;</span></h1>\n";
  html += "<p>" + whenLine(standings) + "</p>\n";
  html +=
      "<nav aria-label=\"The standings\"><a href=\"#systems\">Overall Rankings</a> "
      "<a href=\"#players\">Player Rankings</a>";
  // Each link stands in a quoted attribute whatever it holds.
  const auto link = [&html](const std::string& href, const char* text) {
    if (!href.empty()) html += " <a href=\"" + htmlText(href) + "\">" + text + "</a>";
  };
  link(links.json, "JSON");
  link(links.previousNight, "Previous night");
  link(links.archiveIndex, "All nights");
  html += "</nav>\n</header>\n";
  writeTable(html, standings, standings.systems,
             {"systems", "Overall Rankings", "BBS Name", /*players=*/false}, systemsSeason);
  writeTable(html, standings, standings.players,
             {"players", "Player Rankings", "Player Name", /*players=*/true}, playersSeason);
  html += "<footer>\n";
  html += formatText("<p>%2d points for %s  %2d points for score  %2d points for networth</p>\n",
                     standings.weights.firstCategory, standings.firstCategory.c_str(),
                     standings.weights.score, standings.weights.networth);
  html += "</footer>\n</main>\n</body>\n</html>\n";
  return html;
}

}  // namespace kvscorer
