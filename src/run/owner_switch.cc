/*
 * Turns the verdict of actingUserOf on an opened data directory into either an early return or a
 * switch of the process's user. Only kOwner reaches process.actAs; the other verdicts return
 * before the process is changed.
 */
#include "run/owner_switch.h"

#include "text/text_format.h"
#include "trust/acting_user.h"

namespace kvscorer {

Status actAsOwnerOf(Process& process, const Directory& dataDirectory, const std::string& shown,
                    bool* staysSuperuser) {
  *staysSuperuser = true;
  if (dataDirectory.handle == kNoDirectory) return Status();
  const ActingUser acting =
      actingUserOf(dataDirectory.way, dataDirectory.owner, dataDirectory.fileSystem);
  const std::string cannot = formatText("Cannot act as the owner of %s", shown.c_str());
  switch (acting.outcome) {
    case ActingUser::Outcome::kStaysSuperuser:
      return Status();
    case ActingUser::Outcome::kCannotVouch:
      return Status::error(
          cannot + ": its file system cannot vouch for owners; run the job as that user.\n");
    case ActingUser::Outcome::kForeignWay:
      return fileFailure(cannot, FileError::foreignWay(acting.user));
    case ActingUser::Outcome::kOwner:
      break;
  }
  *staysSuperuser = false;
  // The flag is already false here, even if the switch then fails, so it means something only with
  // a successful Status.
  const Switch outcome = process.actAs(acting.user);
  switch (outcome.outcome) {
    case Switch::Outcome::kDone:
      return Status();
    case Switch::Outcome::kNoSuchUser:
      // The cast makes the argument match %lu whatever the width of the platform's user id type.
      return Status::error(formatText("%s: user %lu has no passwd entry.\n", cannot.c_str(),
                                      static_cast<unsigned long>(acting.user)));
    case Switch::Outcome::kFailed:
      break;
  }
  return fileFailure(cannot, outcome.error);
}

}  // namespace kvscorer
