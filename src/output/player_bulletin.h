// The player ranking bulletin, KVPLAYER.ANS and KVPLAYER.TXT: one row per player with its
// overall rank, name, total points, the name of its BBS and its previous rank.
#pragma once

#include "output/bulletin_writer.h"

namespace kvscorer {

struct RunContext;

extern const BulletinLayout kPlayerBulletinLayout;

// Stage 14: writes the player ranking bulletin for the players of the table.
int writePlayerBulletin(RunContext& context);

}  // namespace kvscorer
