// The trend of a row as a small inline SVG line, for the Trend column of the standings' page.
//
// The nights run left to right on one axis for every row of every table: kRowTrendNights
// places (common/nights.h) two units apart, tonight at the right end, so a shorter season
// fills the right part. The rank runs on the row's own scale, its best rank at the top and
// its worst at the bottom; equal ranks draw a flat line through the middle. A night on which
// the entry was not listed leaves a gap, and a rank between two gaps shows as a dot. The
// <title> gives the ranks as text, oldest first, for screen readers:
// "Ranks, oldest first: 3, 2, not listed, 1".
//
// The markup is kept small, since a full-scale page has 1,998 of them: about 100 bytes and up
// to 10 a night (380 bytes for 30 nights of three-digit ranks), the style in kTrendStyle,
// which the page includes, with its print form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvscorer {

// The line of `ranks`: a row's rank on each of its table's trend nights, oldest first, 0
// where it was not listed. Of more than kRowTrendNights, the latest.
std::string trendSvg(const std::vector<int>& ranks);

// The style of the lines: 60 by 16 px, a cyan stroke on black (17:1), dark blue on white in
// print (13:1).
extern const std::string_view kTrendStyle;

}  // namespace kvscorer
