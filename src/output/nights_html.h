// The archive's index as a web page, index.html: the nights, newest first, each with its
// date, the leading system and the leading player, and a link to its page
// ("2026-01-03/index.html", beside the index).
//
// The season rule (common/nights.h) marks, in each table's column, the first night of each
// season and the final night of each earlier one, in words. Like the standings' page, it is
// standalone (UTF-8 without a BOM, LF line ends, inline style, no script and nothing from
// outside), black with the bulletins' colours on screen and dark on white in print, every
// text 4.5:1 or more against its background; on a phone the names wrap, so that nothing
// scrolls sideways at 360 px. Every name and the league id stand as text, decoded from code
// page 437.
#pragma once

#include <string>
#include <vector>

#include "common/nights.h"

namespace kvscorer {

// The nights of `game`'s league `leagueId` (its shown form), in date order.
std::string nightsHtml(const std::string& game, const std::string& leagueId,
                       const std::vector<Night>& nights);

}  // namespace kvscorer
