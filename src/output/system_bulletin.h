// The system ranking bulletin, KVSCORES.ANS and KVSCORES.TXT: one row per system with its
// overall rank, name, total points, rank and points in each category, and previous rank.
#pragma once

#include "output/bulletin_writer.h"

namespace kvscorer {

extern const BulletinLayout kSystemBulletin;

}  // namespace kvscorer
