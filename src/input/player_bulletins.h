// The player bulletins of the game: the first-category bulletin (PLYREG.TXT or PLYLAND.TXT)
// lists players in its order; PLYSCORE.TXT and PLYWORTH.TXT give listed players their score
// and networth ranks by name and append, in the order they name them, the players not yet
// listed. Each player keeps the BBS name of the line that first listed it, filled with blanks
// to 30 characters.
#pragma once

namespace kvscorer {

struct RunContext;

// Stages 9, 10 and 11. Each returns 0 on success and 1, with its message, on failure.
int readPlayerFirstBulletin(RunContext& context);
int readPlayerScoreBulletin(RunContext& context);
int readPlayerNetworthBulletin(RunContext& context);

}  // namespace kvscorer
