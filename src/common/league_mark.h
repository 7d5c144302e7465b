// The league's mark on its archive of nights, LEAGUE.TXT: which league's nights the archive
// keeps. The first run with --archive leaves it, made exclusively; a run of another league
// into the same directory (a cron line copied with its --archive) is refused, so that two
// leagues never mix their nights.
//
// Its text is two lines, each ended by LF: the game's name, and the league id as the JSON
// file and the pages give it (its shown form without trailing blanks, in UTF-8):
//   Hollow Kingdoms War
//   42
// A mark is the league's where its two lines are that league's, however a hand wrote their
// line ends.
#pragma once

#include <string>
#include <string_view>

namespace kvscorer {

// The most bytes of a mark that a run reads: a longer file is no mark of this program's.
inline constexpr std::size_t kMostLeagueMarkBytes = 4096;

struct LeagueMark {
  std::string game;
  std::string league;
  friend bool operator==(const LeagueMark&, const LeagueMark&) = default;
};

std::string leagueMarkText(const LeagueMark& mark);

// The league that the text of a mark names: its first line and its second, without a CR
// before the line end. A text of another form gives what its first two lines hold.
LeagueMark leagueMarkOf(std::string_view text);

}  // namespace kvscorer
