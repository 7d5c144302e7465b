// The system bulletins of the game: the first-category bulletin (BBSREG.TXT or BBSLAND.TXT)
// lists the systems that take part, in its order; BBSSCORE.TXT and BBSWORTH.TXT give the
// listed systems their score and networth ranks by name. A system that the later bulletins
// name but the first one did not list stops the run: the bulletins do not belong together.
#pragma once

namespace kvscorer {

struct RunContext;

// Stages 2, 3 and 4. Each returns 0 on success and 1, with its message, on failure.
int readSystemFirstBulletin(RunContext& context);
int readSystemScoreBulletin(RunContext& context);
int readSystemNetworthBulletin(RunContext& context);

}  // namespace kvscorer
