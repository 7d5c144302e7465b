// The writer of the archive's index, NIGHTS.TXT (its form: common/nights.h).
//
// The text of `nights`, which are in date order with one a date (withNight and
// standingNights keep them so): the version line, then a line for each night. A leader goes
// in as a row shows it (common/shown_name.h), without its trailing blanks, so that every
// line that this writes is one that input/nights_reader.h takes back as it was.
#pragma once

#include <string>
#include <vector>

#include "common/nights.h"

namespace kvscorer {

std::string nightsText(const std::vector<Night>& nights);

}  // namespace kvscorer
