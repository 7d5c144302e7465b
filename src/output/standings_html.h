// The standings as one web page, for a league's site: the page that players open on their
// phones every morning, which looks like the ANSI bulletins on a desktop and prints whole.
//
// A standalone HTML page, UTF-8 without a BOM and with LF line ends, which needs nothing
// else: its style is inline, its icon a data: URL, and it has no script, font, image or other
// stylesheet, so it can be copied anywhere. Its title and heading are "<game> League <id>";
// under the heading stand the date and time of writing with its offset from UTC, how the
// movement was measured ("movement since" the previous standings' date, or "First night of
// the season"), and links to the two tables and, where given, to the JSON file, the night
// before in the archive ("Previous night") and the archive's index ("All nights"). The two
// tables follow, the systems' ("Overall Rankings") and the players' ("Player Rankings"), each
// in a scroll box of its own with a sticky header row: Rank, Movement, the name (and the
// player's BBS), Total Score, the three categories' rank and points, and Prev Rank, the rows
// in the bulletins' order, each with an id for a bookmark; below them the weights' legend.
//
// The current page shows the season of each table that has one (WebTable::season): above the
// table the season's chart (output/season_chart.h: its first five rows over the season's
// latest 60 nights), and after Prev Rank a Trend column, each row's line over the latest 30
// (output/trend_svg.h), whose title gives the ranks as text. Their styles stand in the page
// only where it holds them. An archived night's page leaves both out: it is the record of
// its night, kept small, and what it shows does not depend on the archive's other nights;
// without its links it is the page of the same standings without a season. A page without
// a season is the same in both forms.
//
// On a phone each row's rank, movement, name and total are in view, the names wrapping, and
// the rest of a table scrolls sideways in its box; the page itself never does. On paper (A4
// landscape) every column of both tables prints, dark on white, the header rows repeating on
// each page. Every text meets a contrast of 4.5:1 against its background, on screen and in
// print.
//
// Every name and the league id stand as text: "<", ">", "&" and '"' are escaped, and the
// characters of code page 437 are decoded.
#pragma once

#include <string>

#include "output/web_standings.h"

namespace kvscorer {

// What the page links to beyond its own rows: each a relative link as an href gives it, or
// empty for none.
struct PageLinks {
  std::string json;           // the JSON file of the same run (jsonLinkOf)
  std::string archiveIndex;   // the index of the archive's nights
  std::string previousNight;  // the page of the night before, in the archive
};

// Which page is written: the current standings, or a night's page in the archive.
enum class PageForm { kCurrent, kArchivedNight };

// The page, with `links`, in its `form`.
std::string standingsHtml(const WebStandings& standings, const PageLinks& links = {},
                          PageForm form = PageForm::kCurrent);

// The link from the page at `pagePath` to the JSON file at `jsonPath`, both as the command
// line gives them: the JSON file's path relative to the page's directory, each byte outside
// the unreserved characters of a URL percent-encoded. Judged from the paths alone, after
// normalising them ("a/./b", "a/../b"): empty where the JSON file does not stand in the
// page's directory or below it, or where one path is absolute and the other is not.
std::string jsonLinkOf(const std::string& pagePath, const std::string& jsonPath);

}  // namespace kvscorer
