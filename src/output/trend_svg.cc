#include "output/trend_svg.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "common/nights.h"

namespace kvscorer {

const std::string_view kTrendStyle =
    R"css(svg.trend { width: 60px; height: 16px; vertical-align: middle; }
svg.trend path {
  fill: none;
  stroke: #5ff;
  stroke-width: 1.5;
  stroke-linecap: round;
  stroke-linejoin: round;
}
@media print {
  svg.trend path { stroke: #00a; }
}
)css";

namespace {

// The box is 60 by 16: x from 1 to 59, y from 2 (the best rank) to 14 (the worst), so that
// the round ends of the 1.5 stroke stay inside it.
constexpr int kStep = 2;
constexpr int kLeft = 1;
constexpr int kTop = 2;
constexpr int kHeight = 12;

// The text of a number at the end of `text`: a page has tens of thousands of them.
void appendNumber(std::string& text, int value) {
  char digits[12];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

std::string trendSvg(const std::vector<int>& all) {
  const std::size_t count = std::min(all.size(), kRowTrendNights);
  const std::span<const int> ranks(all.data() + (all.size() - count), count);
  int best = 0;
  int worst = 0;
  std::string title = "Ranks, oldest first:";
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    title += i == 0 ? " " : ", ";
    if (ranks[i] <= 0) {
      title += "not listed";
      continue;
    }
    appendNumber(title, ranks[i]);
    best = best == 0 ? ranks[i] : std::min(best, ranks[i]);
    worst = std::max(worst, ranks[i]);
  }
  const auto yOf = [&](int rank) {
    if (best == worst) return kTop + kHeight / 2;
    return kTop + static_cast<int>((static_cast<long>(rank - best) * kHeight * 2 + (worst - best)) /
                                   (2L * (worst - best)));
  };

  // Relative steps ("m" first, so that the pairs after it are relative too), a new part
  // after each gap, and "h0" where a part is one point, which the round cap draws as a dot.
  std::string path;
  int x = 0;
  int y = 0;
  std::size_t partLength = 0;  // the points of the part being drawn
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    if (ranks[i] <= 0) {
      if (partLength == 1) path += "h0";
      partLength = 0;
      continue;
    }
    const int nextX = kLeft + kStep * static_cast<int>(kRowTrendNights - ranks.size() + i);
    const int nextY = yOf(ranks[i]);
    path += partLength == 0 ? 'm' : ' ';
    appendNumber(path, nextX - x);
    if (nextY >= y) path += ' ';
    appendNumber(path, nextY - y);
    x = nextX;
    y = nextY;
    ++partLength;
  }
  if (partLength == 1) path += "h0";
  std::string svg =
      "<svg class=\"trend\" viewBox=\"0 0 60 16\" role=\"img\"><title>" + title + "</title>";
  if (!path.empty()) svg += "<path d=\"" + path + "\"/>";
  return svg + "</svg>";
}

}  // namespace kvscorer
