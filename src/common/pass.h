// A pass of a run over the standings table: first the league's systems, then its players.
// Both read, score, order and write the same way; what they differ in is this description,
// which the configuration resolves once for the game and the game kind. Nothing after the
// configuration asks which pass or which game it is.
#pragma once

namespace kvscorer {

// The layout of a pass's ranking bulletin: its file names, headings and rows
// (output/bulletin_writer.h). The description only names it.
struct BulletinLayout;

struct PassDescription {
  // The heading of the pass on the console, and its line before the points are worked out.
  const char* heading;
  const char* pointsLine;
  // The game's bulletins that the pass reads: the first lists the entries, the others give
  // them their score and networth ranks.
  const char* firstBulletin;
  // The pass's first-category bulletin of the other kind (of land for one of regions, and of
  // regions for one of land), which the run names where the first is missing and it is there.
  const char* otherFirstBulletin;
  const char* scoreBulletin;
  const char* networthBulletin;
  // The plain form that the previous run left, read back for the previous ranks.
  const char* previousStandings;
  // A name that the later bulletins give and the first lacks is appended as a new entry
  // (players); otherwise the bulletins do not belong together, and the pass stops (systems).
  bool appendsMissingEntries;
  // A ranking line of the game's bulletins also gives the name of the entry's BBS (players).
  bool readsSecondName;
  const BulletinLayout* layout;
};

}  // namespace kvscorer
