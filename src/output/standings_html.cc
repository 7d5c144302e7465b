#include "output/standings_html.h"

#include <string_view>
#include <vector>

#include "text/text_format.h"

namespace kvscorer {
namespace {

// The colours of the ANSI bulletins, as a VGA text screen shows them: normal text is light
// grey, bright white is white, the box-drawing rules are dark grey (bright black), the
// title is bright yellow, the overall rank bright red between red brackets.
constexpr std::string_view kStyle = R"css(:root { color-scheme: dark; }
html {
  background: #000;
  color: #aaa;
  -webkit-text-size-adjust: 100%;
  text-size-adjust: 100%;
}
body {
  margin: 0;
  padding: 1rem 0.75rem;
  font-family: ui-monospace, "Cascadia Mono", "DejaVu Sans Mono", "Liberation Mono", Menlo,
    Consolas, monospace;
  font-size: 1rem;
  line-height: 1.4;
}
main { width: max-content; max-width: 100%; margin: 0 auto; }
h1 {
  margin: 0 0 1.5rem;
  font-size: 1.25rem;
  color: #ff5;
  overflow-wrap: anywhere;
}
h1::before, h1::after { content: "\2500\2500\2500"; color: #555; }
.scroll { overflow-x: auto; margin: 0 0 1.5rem; }
table { border-collapse: separate; border-spacing: 1ch 0; white-space: nowrap; }
caption { text-align: left; color: #fff; padding: 0 1ch 0.5rem; }
th {
  color: #fff;
  font-weight: normal;
  text-align: left;
  vertical-align: bottom;
  padding: 0 0.5ch;
  border: solid #555;
  border-width: 0 1px 1px;
}
th .sub { display: block; color: #aaa; }
td { padding: 0.1rem 0.5ch 0; text-align: right; }
td.rank { color: #f55; }
td.rank::before, td.rank::after { color: #a00; }
td.rank::before { content: "("; }
td.rank::after { content: ")"; }
td.name { text-align: left; white-space: pre; }
td.total { color: #fff; }
td.category { text-align: center; }
.r, .p { display: inline-block; min-width: 3ch; }
.r { text-align: right; }
.p { text-align: left; }
.slash { color: #555; }
tfoot td { text-align: left; padding-top: 0.75rem; }
footer { padding: 0 1ch; }
footer p { margin: 0 0 0.5rem; white-space: pre-wrap; }
)css";

// Text of a name, the league id or the game, HTML-escaped.
std::string escaped(std::string_view utf8) {
  std::string html;
  html.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

std::string cell(const char* kind, const std::string& text) {
  return formatText("<td class=\"%s\">%s</td>", kind, text.c_str());
}

std::string number(std::int64_t value) {
  return std::to_string(value);
}

// A rank and its points, as the bulletin's "%3d/%-3d" stands them: the slash in one column.
std::string categoryCell(const CategoryStanding& category) {
  return formatText(
      "<td class=\"category\"><span class=\"r\">%d</span><span class=\"slash\">/</span>"
      "<span class=\"p\">%ld</span></td>",
      category.rank, static_cast<long>(category.points));
}

std::string previousCell(int previous) {
  return cell("previous", previous == 0 ? std::string("-") : number(previous));
}

void writeHeadings(std::string& html, const std::vector<std::string>& headings) {
  html += "<thead>\n<tr>";
  for (const std::string& heading : headings) html += "<th scope=\"col\">" + heading + "</th>";
  html += "</tr>\n</thead>\n";
}

// The rows, each given as its cells. A table that lists nobody has no body, of which tidy
// would warn.
void writeRows(std::string& html, const std::vector<std::string>& rows) {
  if (rows.empty()) return;
  html += "<tbody>\n";
  for (const std::string& row : rows) html += "<tr>" + row + "</tr>\n";
  html += "</tbody>\n";
}

void writePossible(std::string& html, std::size_t columns, std::int32_t possible) {
  html += formatText(
      "<tfoot>\n<tr><td colspan=\"%d\">total possible score is %ld</td></tr>\n</tfoot>\n",
      static_cast<int>(columns), static_cast<long>(possible));
}

// "Regions" or "Land" over "Rank/Points", "Score" and "Networth" likewise.
std::string categoryHeading(const char* name) {
  return formatText("%s <span class=\"sub\">Rank<span class=\"slash\">/</span>Points</span>", name);
}

// "Regions" for "regions": a column heading names its category so.
std::string capitalised(std::string word) {
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
  return word;
}

void writeSystems(std::string& html, const WebStandings& standings) {
  const std::vector<std::string> headings = {
      "Rank",
      "BBS Name",
      "Total Score",
      categoryHeading(capitalised(standings.firstCategory).c_str()),
      categoryHeading("Score"),
      categoryHeading("Networth"),
      "Prev Rank"};
  html += "<div class=\"scroll\">\n<table>\n<caption>Overall Rankings</caption>\n";
  writeHeadings(html, headings);
  std::vector<std::string> rows;
  for (const WebRow& row : standings.systems.rows) {
    rows.push_back(cell("rank", number(row.rank)) + cell("name", escaped(webText(row.name))) +
                   cell("total", number(row.total)) + categoryCell(row.first) +
                   categoryCell(row.score) + categoryCell(row.networth) +
                   previousCell(row.previous));
  }
  writeRows(html, rows);
  writePossible(html, headings.size(), standings.systems.possible);
  html += "</table>\n</div>\n";
}

void writePlayers(std::string& html, const WebStandings& standings) {
  const std::vector<std::string> headings = {"Rank", "Player Name", "Total Score", "BBS Name",
                                             "Prev Rank"};
  html += "<div class=\"scroll\">\n<table>\n<caption>Player Rankings</caption>\n";
  writeHeadings(html, headings);
  std::vector<std::string> rows;
  for (const WebRow& row : standings.players.rows) {
    rows.push_back(cell("rank", number(row.rank)) + cell("name", escaped(webText(row.name))) +
                   cell("total", number(row.total)) + cell("name", escaped(webText(row.bbs))) +
                   previousCell(row.previous));
  }
  writeRows(html, rows);
  writePossible(html, headings.size(), standings.players.possible);
  html += "</table>\n</div>\n";
}

}  // namespace

std::string standingsHtml(const WebStandings& standings) {
  const std::string title =
      escaped(standings.game) + " League " + escaped(webText(standings.leagueId));
  const DateTime& at = standings.generated;
  std::string html;
  html += "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += "<title>" + title + "</title>\n<style>\n";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<main>\n<h1>" + title + "</h1>\n";
  writeSystems(html, standings);
  writePlayers(html, standings);
  html += "<footer>\n";
  html += formatText("<p>generated on %02d/%02d/%04d at %02d:%02d:%02d</p>\n", at.month, at.day,
                     at.year, at.hour, at.minute, at.second);
  html += formatText("<p>%2d points for %s  %2d points for score  %2d points for networth</p>\n",
                     standings.weights.firstCategory, standings.firstCategory.c_str(),
                     standings.weights.score, standings.weights.networth);
  html += "</footer>\n</main>\n</body>\n</html>\n";
  return html;
}

}  // namespace kvscorer
