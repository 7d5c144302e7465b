// The switch of a run of the superuser to the user whose way its data directory is: the
// decision is the rule of trust/acting_user.h, made on what the opening of the data directory
// found; the switch is the Process's, for good, as cron does for a job. The bulletins it
// leaves can then be replaced by that user's own runs, and no file that only the superuser
// may write can be reached through the directory.
#pragma once

#include <string>

#include "common/status.h"
#include "platform/directory.h"
#include "platform/process.h"

namespace kvscorer {

// Acts as the owner of `dataDirectory` (shown as `shown`) where the rule says so, and sets
// `*staysSuperuser` where the run stays the superuser. Fails, with its message, where the
// rule refuses the directory or the switch cannot be made. A directory that could not be
// opened is left to fail at its first file.
Status actAsOwnerOf(Process& process, const Directory& dataDirectory, const std::string& shown,
                    bool* staysSuperuser);

}  // namespace kvscorer
