/*
 * Builds the archive's index page as one string, from the head with its inline style to the
 * closing tags. The season marks are worked out for each table over the nights in date order, and
 * the rows are then added from the last night to the first, each night taking the marks at its own
 * index. Names and the league id are decoded by webText and then escaped by htmlText, in that
 * order, before they are joined to the markup. An archive without nights gets a sentence in place
 * of the table.
 */
#include "output/nights_html.h"

#include "output/nights_json.h"
#include "output/web_standings.h"
#include "text/html_text.h"
#include "text/text_format.h"

namespace kvscorer {
namespace {

// Light grey on black as the bulletins' text, and in print black on white. Every colour
// meets 4.5:1 against its background: the links' cyan and the marks' green and magenta on
// black, and their dark forms on white.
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
main { max-width: 60rem; margin: 0 auto; }
h1 { margin: 0 0 0.5rem; font-size: 1.25rem; color: #ff5; overflow-wrap: anywhere; }
p { margin: 0 0 1rem; }
table { width: 100%; border-collapse: collapse; }
caption { text-align: left; color: #fff; padding: 0 0 0.5rem; }
th, td {
  text-align: left;
  vertical-align: top;
  font-weight: normal;
  padding: 0.25rem 0.5ch;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
thead th { color: #fff; border-bottom: 1px solid #aaa; }
tbody th { white-space: nowrap; }
tbody tr { border-bottom: 1px solid #777; }
a { color: #5ff; }
a:focus-visible { outline: 2px solid #ff5; outline-offset: 2px; }
.mark { display: block; white-space: normal; font-size: 0.875em; }
.starts { color: #5f5; }
.ends { color: #f5f; }
.none { font-style: italic; }
@media print {
  :root { color-scheme: light; }
  html { background: #fff; color: #000; }
  body { font-size: 10pt; }
  h1, caption, thead th { color: #000; }
  thead th { border-color: #000; }
  tbody tr { border-color: #666; }
  a { color: #00a; }
  .starts { color: #060; }
  .ends { color: #707; }
}
)css";

// A table's cell: its leader, or that it listed nobody, and its season marks.
std::string tableCell(const NightOfTable& table, const SeasonMark& mark) {
  // The cell stays open until the return, so that the marks stand inside it. A leader whose name
  // is empty still counts as a leader and gives an empty cell; only a missing one gives the words.
  std::string cell = table.leader ? "<td>" + htmlText(webText(*table.leader))
                                  : std::string("<td class=\"none\">nobody listed");
  // The two marks are independent: a season of a single night that a later season follows has both
  // in one cell, each on a line of its own because .mark is a block.
  if (mark.starts) cell += "<span class=\"mark starts\">first night of the season</span>";
  if (mark.ends) cell += "<span class=\"mark ends\">final night of the season</span>";
  return cell + "</td>";
}

}  // namespace

std::string nightsHtml(const std::string& game, const std::string& leagueId,
                       const std::vector<Night>& nights) {
  // Escaped once here, for both the title and the heading. The game's name is only escaped, not
  // decoded, so it has to come in as UTF-8 already.
  const std::string league = htmlText(game) + " League " + htmlText(webText(leagueId));
  // Needs the nights oldest first, as they come in. The member pointer picks the table, since
  // systems and players can start their seasons on different nights.
  const std::vector<SeasonMark> systems = seasonMarks(nights, &Night::systems);
  const std::vector<SeasonMark> players = seasonMarks(nights, &Night::players);
  std::string html;
  html += "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += "<title>" + league + ": the archive</title>\n<style>\n";
  // Appended as it is and not passed through formatText, where the % signs of the style would be
  // read as placeholders.
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<main>\n<h1>" + league + "</h1>\n";
  if (nights.empty()) {
    html += "<p>The archive holds no night yet.</p>\n";
  } else {
    // The cast matches the %d. One night gives "1 night", two give "2 nights".
    html += formatText("<p>The archive: %d night%s, newest first.</p>\n",
                       static_cast<int>(nights.size()), nights.size() == 1 ? "" : "s");
    html +=
        "<table>\n<caption>Nights</caption>\n<thead>\n<tr><th scope=\"col\">Night</th>"
        "<th scope=\"col\">Leading system</th><th scope=\"col\">Leading player</th></tr>\n"
        "</thead>\n<tbody>\n";
    // The index is unsigned, so it is tested before it is lowered: three nights give 2, 1, 0, and
    // the loop ends without using an index below 0.
    for (std::size_t i = nights.size(); i-- > 0;) {
      const std::string date = nightDateText(nights[i].date);
      // Only the path and the date go through the format, and neither needs escaping, being
      // digits, hyphens and a fixed file name. The temporary path lives until the call has
      // returned.
      html += formatText(
          "<tr><th scope=\"row\"><a href=\"%s\"><time datetime=\"%s\">%s</time></a></th>",
          nightPagePath(nights[i].date).c_str(), date.c_str(), date.c_str());
      html += tableCell(nights[i].systems, systems[i]);
      html += tableCell(nights[i].players, players[i]);
      html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
  }
  html += "</main>\n</body>\n</html>\n";
  return html;
}

}  // namespace kvscorer
