// The two passes of a run over one standings table: first the league's systems, then its
// players. They read, score and write the same way; where they differ, they say so by pass.
#pragma once

namespace kvscorer {

enum class Pass { kSystems, kPlayers };

}  // namespace kvscorer
