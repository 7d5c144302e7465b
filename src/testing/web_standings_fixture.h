// Small standings for the tests of the JSON file and the web page.
#pragma once

#include "output/web_standings.h"

namespace kvscorer::testing {

// A game A league ("<&\"é" as its id) of five systems and four players, with two ties, rows
// with no previous rank, and hostile names: markup, "&", '"', "\", "?" where control bytes
// stood, trailing blanks, and bytes of code page 437 (accents, box-drawing, shades, the
// no-break space).
WebStandings hostileWebStandings();

// A game B league (land) of two systems, whose player bulletin lists nobody.
WebStandings gameBWebStandings();

}  // namespace kvscorer::testing
