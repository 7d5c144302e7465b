#include "common/league_mark.h"

namespace kvscorer {
namespace {

// The line at `at` without its line end, and `at` moved past it.
std::string_view nextLine(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return {};
  std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string leagueMarkText(const LeagueMark& mark) {
  return mark.game + "\n" + mark.league + "\n";
}

LeagueMark leagueMarkOf(std::string_view text) {
  std::size_t at = 0;
  LeagueMark mark;
  mark.game = std::string(nextLine(text, at));
  mark.league = std::string(nextLine(text, at));
  return mark;
}

}  // namespace kvscorer
