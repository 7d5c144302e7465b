// The standings as one web page, for a league's site: the page of a browser that looks like
// the ANSI bulletins.
//
// A standalone HTML page, UTF-8 without a BOM and with LF line ends, which needs nothing
// else: its style is inline, and it has no script, font, image or other stylesheet, so it
// can be copied anywhere. Its title and heading are "<game> League <id>"; two tables
// follow, the systems' ("Overall Rankings") and the players' ("Player Rankings"), with the
// bulletins' columns and rows in their order, each with its total possible score, and
// below them the date and time of writing and the weights' legend, as the bulletins word
// them. Black, with the bulletins' colours. On a narrow screen a table scrolls sideways in
// its own box, and the page stays as wide as the screen.
//
// Every name and the league id stand as text: "<", ">", "&" and '"' are escaped, and the
// characters of code page 437 are decoded.
#pragma once

#include <string>

#include "output/web_standings.h"

namespace kvscorer {

std::string standingsHtml(const WebStandings& standings);

}  // namespace kvscorer
