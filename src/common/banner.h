// The banner of the scorer: its name and its maker, which the console shows when a run
// starts and every bulletin shows in its first line. The three forms of it are composed from
// the one name and maker when the program is compiled.
#pragma once

#include "common/literal_pair.h"

namespace kvscorer {

inline constexpr char kScorerName[] = "Kelvaran Scorer";
inline constexpr char kScorerMaker[] = "Vozavor Zodod";

// The console's: the name and version in bright white straight to the screen, then the maker
// on standard output.
inline constexpr auto kConsoleBannerName = joinedLiteral("\n\r", kScorerName, " %s");
inline constexpr auto kConsoleBannerMaker = joinedLiteral(" by ", kScorerMaker, "\n");

// A bulletin's first line, with the version: the ANSI form first clears the screen, in bold
// on black.
inline constexpr LiteralPair<const char*> kBannerLine =
    literalPair<joinedLiteral("\e[?7h\e[40m\e[2J\e[0;1m", kScorerName, " %s \e[0mby ", kScorerMaker,
                              "\n"),
                joinedLiteral(kScorerName, " %s by ", kScorerMaker, "\n"), const char*>();

}  // namespace kvscorer
