// Small standings for the tests of the JSON file and the web page.
#pragma once

#include <cstddef>
#include <string>

#include "output/standings_html.h"
#include "output/web_standings.h"

namespace kvscorer::testing {

// A game A league ("<&\"é" as its id) of five systems and four players, with two ties, rows
// that move up, down and not at all, new ones and one of a shared name, a category in which
// a player is not ranked, a players' previous plain form whose footer gives no date, and
// hostile names: markup, "&", '"', "\", "?" where control bytes stood, trailing blanks, and
// bytes of code page 437 (accents, box-drawing, shades, the no-break space).
WebStandings hostileWebStandings();
// The link of the hostile league's page to its JSON file, which stands below the page's
// directory under a name of blanks and markup.
std::string hostileJsonLink();

// A game B league (land) of two systems on the first night of a season, whose player
// bulletin lists nobody.
WebStandings gameBWebStandings();

// The hostile league with the season of an archive of ten nights, from 1995-03-04 to
// tonight, 1995-03-14, without a run on 1995-03-08. The systems' season is the archive's
// ten nights; the players' started again on 1995-03-11. Of the systems a climb, a row listed
// every night at the same rank, one not listed on some nights, one new tonight; of the
// players one of a shared name, which no earlier night can tell, and one new tonight. Each
// row's rank on the night before tonight is its previous rank.
WebStandings seasonWebStandings();
// The links of its current page (beside the archive, "nights/") and of its night's page in
// the archive ("nights/1995-03-14/index.html").
PageLinks seasonPageLinks();
PageLinks nightPageLinks();

// A full-scale league of game A (999 systems, 999 players, the league maker's names) with a
// season of `nights` nights up to tonight in both tables, or none for 0: each row's ranks a
// random walk back from tonight's, not listed on a tenth of the nights, and a few rows new
// tonight.
WebStandings fullScaleWebStandings(std::size_t nights);

}  // namespace kvscorer::testing
