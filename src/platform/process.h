// The process of a run: its id, the signals that end it, and the user it acts as.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "trust/file_place.h"

namespace kvscorer {

// The user id of the superuser.
inline constexpr long kSuperuser = 0;

// How a switch to another user ended.
struct Switch {
  enum class Outcome { kDone, kNoSuchUser, kFailed };
  Outcome outcome = Outcome::kDone;
  FileError error;  // for kFailed, the call's reason
};

class Process {
 public:
  virtual ~Process() = default;

  // A number that tells this process apart from others running at the same time.
  virtual long processId() = 0;
  // False only where the process surely no longer runs.
  virtual bool processIsAlive(long processId) = 0;
  // A number that no other process can foresee, from the system's source of randomness: the
  // part of a temporary file's name that no one can take before the run.
  virtual std::uint64_t unforeseeableNumber() = 0;

  // Holds back the signals that end a run until releaseInterruptions(), so that no signal
  // falls between two renames that belong together; one that comes meanwhile takes effect
  // then.
  virtual void holdInterruptions() = 0;
  virtual void releaseInterruptions() = 0;

  // The files that the run's standard output and standard error stand for, where they stand
  // for one (a log that a job's output is appended to, a terminal).
  virtual std::vector<FileIdentity> outputFiles() = 0;

  // Whether the run's effective user is the superuser.
  virtual bool isSuperuser() = 0;
  // The user that the run acts as (its effective user), whom the owner of a file of its own
  // must be; -1 on a platform that keeps no owners.
  virtual long actingUser() = 0;
  // Switches the process for good to the user `owner`, with that user's groups, as cron does
  // for a job: the groups first, then the group id, then the user id.
  virtual Switch actAs(long owner) = 0;
};

}  // namespace kvscorer
