// The chart of a table's season, for above each table of the standings' page: the rank of
// tonight's first five rows on each of the season's nights, one line each, in inline SVG.
//
// A <figure> that holds the chart and, in its caption, the legend. The chart has its axes:
// the nights left to right, evenly (a date without a run is not a night), the first and
// the last dated below; the ranks from 1 at the top down to the worst that a line reaches,
// rounded up to a tick. A night on which an entry was not listed leaves a gap in its line.
// The lines are told apart without colour: each has its own marker (a circle, a square, a
// triangle, a diamond, a triangle pointing down), on its parts' first nights, on tonight and
// at steps between, and a letter at its end, "A" to "E", which the legend gives with the
// marker and the entry's name. Every line and letter meets 4.5:1 on black, and in print on
// white (kSeasonChartStyle, with classes k1 to k5 for the lines), the axes and their text
// likewise. The chart scales with the page's width, up to 30rem; it is an image to screen
// readers, with a <title> that says what it shows, while the legend is text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/nights.h"

namespace kvscorer {

// The most lines of a chart.
inline constexpr std::size_t kSeasonChartLines = 5;

// The line of one row: the entry's shown name, and its rank on each of the chart's nights,
// oldest first, 0 where it was not listed.
struct ChartLine {
  std::string name;
  std::vector<int> ranks;
};

// The chart of `lines` (the first kSeasonChartLines of them) over `nights` (oldest first),
// for the table of `caption` ("Overall Rankings"). `id` ("systems"), a word of letters,
// begins the ids of its markers, which must be unique in the page.
std::string seasonChart(std::string_view id, std::string_view caption,
                        const std::vector<NightDate>& nights, const std::vector<ChartLine>& lines);

// The style of the charts, on screen and in print, for the page that holds them.
extern const std::string_view kSeasonChartStyle;

}  // namespace kvscorer
