// The reader of the archive's index, NIGHTS.TXT (its form: common/nights.h), from its text.
//
// A line that is not a night of that form (a date that is no day, a mark or a separator
// amiss, a name too long or holding a control byte) is dropped, and its number reported, so
// that a damaged or hand-edited line costs only its night. A name's trailing blanks are
// dropped. Lines out of date order are put in it; of two lines of one date the later holds,
// and the earlier counts as dropped. A CR before a line end, and a last line without one,
// are taken as they come from an editor.
//
// A text whose first line is not the version line is of another version (or no index): it
// gives no nights, and the caller must not write over it, since a later program's index
// would be lost.
#pragma once

#include <string_view>
#include <vector>

#include "common/nights.h"

namespace kvscorer {

struct NightsRead {
  enum class Form {
    kEmpty,    // no text at all: an archive without an index yet
    kCurrent,  // the version line of this program
    kUnknown,  // another first line
  };
  Form form = Form::kEmpty;
  std::vector<Night> nights;      // in date order, one a date
  std::vector<int> droppedLines;  // the numbers (from 1) of the lines that were no night
};

NightsRead readNights(std::string_view text);

}  // namespace kvscorer
