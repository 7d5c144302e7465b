#include "output/season_chart.h"

#include <algorithm>
#include <cstdlib>

#include "output/web_standings.h"
#include "text/html_text.h"
#include "text/text_format.h"

namespace kvscorer {

// The lines' colours are the bulletins' bright ones on black (6.7:1 or more) and dark ones on
// white (5.2:1 or more), so that the letters at the lines' ends, which take them, meet 4.5:1
// as text; the axes and their text are light grey on black, black on white.
const std::string_view kSeasonChartStyle = R"css(figure.season { margin: 0 0 1.5rem; }
svg.chart { display: block; width: 100%; max-width: 30rem; height: auto; }
.chart text { font-size: 11px; fill: #aaa; stroke: none; }
.chart g text { fill: inherit; }
.chart .axis { fill: none; stroke: #aaa; }
.season .line { fill: none; stroke-width: 1.5; stroke-linejoin: round; stroke-linecap: round; }
.season .leader { fill: none; }
.season use { stroke: none; }
.season .k1 { stroke: #ff5; fill: #ff5; }
.season .k2 { stroke: #5ff; fill: #5ff; }
.season .k3 { stroke: #f5f; fill: #f5f; }
.season .k4 { stroke: #5f5; fill: #5f5; }
.season .k5 { stroke: #f55; fill: #f55; }
.legend { list-style: none; margin: 0.5rem 0 0; padding: 0; }
.legend li { white-space: pre-wrap; }
svg.key { width: 20px; height: 10px; margin-right: 1ch; vertical-align: middle; }
@media print {
  .chart text { fill: #000; }
  .chart .axis { stroke: #000; }
  .season .k1 { stroke: #a50; fill: #a50; }
  .season .k2 { stroke: #05a; fill: #05a; }
  .season .k3 { stroke: #a0a; fill: #a0a; }
  .season .k4 { stroke: #070; fill: #070; }
  .season .k5 { stroke: #a00; fill: #a00; }
}
)css";

namespace {

// The box is 320 by 180 units: the ranks' axis at x 40, from y 22 (rank 1) to 146; the
// nights from x 46 to 290, tonight at the right; the letters beyond it, the dates below.
constexpr double kAxisX = 40;
constexpr double kFirstX = 46;
constexpr double kLastX = 290;
constexpr double kTopY = 22;
constexpr double kBottomY = 146;
constexpr double kLetterSpacing = 11;

// The markers' shapes, centred on 0 0: an element and what follows its id.
struct Marker {
  const char* element;
  const char* shape;
};
constexpr Marker kMarkers[kSeasonChartLines] = {
    {"circle", "r=\"3\""},
    {"path", "d=\"M-2.8-2.8h5.6v5.6h-5.6z\""},
    {"path", "d=\"M0-3.8 3.4 2.2H-3.4z\""},
    {"path", "d=\"M0-3.8 3.8 0 0 3.8-3.8 0z\""},
    {"path", "d=\"M0 3.8 3.4-2.2H-3.4z\""},
};

// A count for "%d": the Windows build checks formats as its C library has them, without "%zu".
int count(std::size_t value) {
  return static_cast<int>(value);
}

// The whole number nearest to `value`, halves away from zero, as lround() gives it, and as
// exactly: a double less its whole part is a double. Made here so that the program needs no
// libm, whose mapping cost a full-scale run 350 KB of its peak memory (VmHWM, kernel 7.3).
long rounded(double value) {
  const long whole = static_cast<long>(value);  // towards zero
  const double rest = value - static_cast<double>(whole);
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

// A coordinate to a tenth, without a trailing ".0".
std::string coordinate(double value) {
  const long tenths = rounded(value * 10);
  if (tenths % 10 == 0) return std::to_string(tenths / 10);
  return formatText("%s%ld.%ld", tenths < 0 ? "-" : "", std::labs(tenths) / 10,
                    std::labs(tenths) % 10);
}

std::string point(double x, double y) {
  return coordinate(x) + " " + coordinate(y);
}

// The bottom of the ranks' axis, a tick, and the step between its ticks: at most five steps.
struct RankAxis {
  int bottom;
  int step;
};

RankAxis rankAxis(int worst) {
  static constexpr int kSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
  int step = kSteps[0];
  for (int candidate : kSteps) {
    step = candidate;
    if ((worst + candidate - 1) / candidate <= 5) break;
  }
  const int bottom = std::max(5, (worst + step - 1) / step * step);
  return {bottom, step};
}

// Where the chart puts a night and a rank.
struct Scale {
  std::size_t nights;
  RankAxis ranks;

  double x(std::size_t night) const {
    if (nights < 2) return kLastX;
    return kFirstX +
           (kLastX - kFirstX) * static_cast<double>(night) / static_cast<double>(nights - 1);
  }
  double y(int rank) const { return kTopY + (kBottomY - kTopY) * (rank - 1) / (ranks.bottom - 1); }
};

// What the chart shows, as its <title> says it to screen readers.
std::string title(std::string_view caption, const std::vector<NightDate>& nights,
                  std::size_t lines) {
  const std::string last = nights.empty() ? "" : nightDateText(nights.back());
  if (nights.size() < 2) {
    return htmlText(caption) +
           formatText(": the ranks of tonight's first %d on the season's first night, %s",
                      count(lines), last.c_str());
  }
  return htmlText(caption) +
         formatText(": the ranks of tonight's first %d on the season's %d nights, %s to %s",
                    count(lines), count(nights.size()), nightDateText(nights.front()).c_str(),
                    last.c_str());
}

// The axes with their ticks, the ranks' heading and numbers, and the dates of the first and
// the last night with the count of nights between them.
std::string axes(const Scale& scale, const std::vector<NightDate>& nights) {
  std::string path =
      "M" + point(kAxisX, kTopY - 8) + "V" + coordinate(kBottomY) + "H" + coordinate(kLastX + 4);
  std::string text = "<text class=\"tick\" x=\"0\" y=\"12\">Rank</text>\n";
  const RankAxis& ranks = scale.ranks;
  for (int rank = 1; rank <= ranks.bottom;
       rank = rank == 1 && ranks.step > 1 ? ranks.step : rank + ranks.step) {
    const double y = scale.y(rank);
    path += "M" + point(kAxisX - 4, y) + "h4";
    text += formatText("<text class=\"tick\" x=\"%s\" y=\"%s\" text-anchor=\"end\">%d</text>\n",
                       coordinate(kAxisX - 6).c_str(), coordinate(y + 4).c_str(), rank);
  }
  if (nights.size() > 1) {
    text += formatText("<text x=\"%s\" y=\"162\" text-anchor=\"start\">%s</text>\n",
                       coordinate(kFirstX).c_str(), nightDateText(nights.front()).c_str());
  }
  if (!nights.empty()) {
    text += formatText("<text x=\"%s\" y=\"162\" text-anchor=\"end\">%s</text>\n",
                       coordinate(kLastX).c_str(), nightDateText(nights.back()).c_str());
    text += formatText("<text x=\"168\" y=\"176\" text-anchor=\"middle\">%d night%s</text>\n",
                       count(nights.size()), nights.size() == 1 ? "" : "s");
  }
  return "<path class=\"axis\" d=\"" + path + "\"/>\n" + text;
}

// Where the letters at the lines' ends stand: at the ends, kept apart where they are close,
// pushed down in the order of the ends, then up from the bottom where they ran past it.
std::vector<double> letterPlaces(const std::vector<double>& ends) {
  std::vector<std::size_t> order(ends.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return ends[a] < ends[b]; });
  std::vector<double> places = ends;
  for (std::size_t i = 1; i < order.size(); ++i) {
    places[order[i]] = std::max(places[order[i]], places[order[i - 1]] + kLetterSpacing);
  }
  for (std::size_t i = order.size(); i-- > 0;) {
    const double limit = i + 1 == order.size() ? kBottomY : places[order[i + 1]] - kLetterSpacing;
    places[order[i]] = std::min(places[order[i]], limit);
  }
  return places;
}

// Line `k` (from 0) of the chart `id`: its parts, its markers on the first night of each part,
// on tonight and every `every` nights back from it, and its letter, with a leader to its end
// where the letter had to move.
std::string chartLine(const std::string& id, std::size_t k, const std::vector<int>& ranks,
                      const Scale& scale, double end, double letter) {
  const std::size_t every = std::max<std::size_t>(1, (scale.nights + 11) / 12);
  std::string path;
  std::string markers;
  for (std::size_t i = 0; i < std::min(ranks.size(), scale.nights); ++i) {
    if (ranks[i] <= 0) continue;
    const bool startsPart = i == 0 || ranks[i - 1] <= 0;
    const double x = scale.x(i);
    const double y = scale.y(ranks[i]);
    path += (startsPart ? "M" : " ") + point(x, y);
    if (startsPart || (scale.nights - 1 - i) % every == 0) {
      markers += formatText("<use href=\"#%s-k%d\" x=\"%s\" y=\"%s\"/>", id.c_str(), count(k + 1),
                            coordinate(x).c_str(), coordinate(y).c_str());
    }
  }
  std::string svg = formatText("<g class=\"k%d\">", count(k + 1));
  if (!path.empty()) svg += "<path class=\"line\" d=\"" + path + "\"/>";
  svg += markers;
  if (std::abs(letter - end) > 1) {
    svg += "<path class=\"leader\" d=\"M" + point(kLastX + 4, end) + "L" +
           point(kLastX + 8, letter) + "\"/>";
  }
  return svg + formatText("<text x=\"%s\" y=\"%s\">%c</text></g>\n",
                          coordinate(kLastX + 10).c_str(), coordinate(letter + 4).c_str(),
                          static_cast<char>('A' + k));
}

// The legend: each line's marker on a short stroke, its letter and the entry's name.
std::string legend(const std::string& id, const std::vector<ChartLine>& lines) {
  std::string html = formatText(
      "<figcaption>The season so far: the ranks of tonight's first %d\n<ol class=\"legend\">\n",
      count(lines.size()));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    html += formatText(
        "<li><svg class=\"key k%d\" viewBox=\"-10 -5 20 10\" aria-hidden=\"true\">"
        "<path class=\"line\" d=\"M-9 0H9\"/><use href=\"#%s-k%d\"/></svg>%c ",
        count(k + 1), id.c_str(), count(k + 1), static_cast<char>('A' + k));
    html += htmlText(webText(lines[k].name)) + "</li>\n";
  }
  return html + "</ol>\n</figcaption>\n";
}

}  // namespace

std::string seasonChart(std::string_view id, std::string_view caption,
                        const std::vector<NightDate>& nights, const std::vector<ChartLine>& all) {
  const std::vector<ChartLine> lines(
      all.begin(),
      all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), kSeasonChartLines)));
  int worst = 1;
  for (const ChartLine& line : lines) {
    for (int rank : line.ranks) worst = std::max(worst, rank);
  }
  const Scale scale{nights.size(), rankAxis(worst)};
  const std::string name(id);

  std::string svg =
      "<figure class=\"season\">\n<svg class=\"chart\" viewBox=\"0 0 320 180\" "
      "role=\"img\"><title>" +
      title(caption, nights, lines.size()) + "</title>\n<defs>";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    svg += formatText("<%s id=\"%s-k%d\" %s/>", kMarkers[k].element, name.c_str(), count(k + 1),
                      kMarkers[k].shape);
  }
  svg += "</defs>\n" + axes(scale, nights);
  std::vector<double> ends(lines.size(), kBottomY);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::vector<int>& ranks = lines[k].ranks;
    if (!ranks.empty() && ranks.back() > 0) ends[k] = scale.y(ranks.back());
  }
  const std::vector<double> letters = letterPlaces(ends);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    svg += chartLine(name, k, lines[k].ranks, scale, ends[k], letters[k]);
  }
  return svg + "</svg>\n" + legend(name, lines) + "</figure>\n";
}

}  // namespace kvscorer
