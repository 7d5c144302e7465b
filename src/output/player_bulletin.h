// The player ranking bulletin, KVPLAYER.ANS and KVPLAYER.TXT: one row per player with its
// overall rank, name, total points, the name of its BBS and its previous rank.
#pragma once

#include "output/bulletin_writer.h"

namespace kvscorer {

extern const BulletinLayout kPlayerBulletin;

}  // namespace kvscorer
