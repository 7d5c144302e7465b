// The system ranking bulletin, KVSCORES.ANS and KVSCORES.TXT: one row per system with its
// overall rank, name, total points, rank and points in each category, and previous rank.
#pragma once

#include "output/bulletin_writer.h"

namespace kvscorer {

struct RunContext;

extern const BulletinLayout kSystemBulletinLayout;

// Stage 7: writes the system ranking bulletin for the systems of the table.
int writeSystemBulletin(RunContext& context);

}  // namespace kvscorer
