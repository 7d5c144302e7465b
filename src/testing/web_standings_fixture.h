// Small standings for the tests of the JSON file and the web page.
#pragma once

#include <string>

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

}  // namespace kvscorer::testing
