#include "trust/passwd_answer.h"

#include <cerrno>

namespace kvscorer {

PasswdAnswer passwdAnswerOf(int error, bool found) {
  switch (error) {
    case 0:
      return found ? PasswdAnswer::kFound : PasswdAnswer::kNoEntry;
    case ERANGE:
      return PasswdAnswer::kLargerBuffer;
    // What the C libraries return for a user id that no database knows.
    case ENOENT:
    case ESRCH:
    case EBADF:
    case EPERM:
      return PasswdAnswer::kNoEntry;
    default:
      return PasswdAnswer::kFailed;
  }
}

}  // namespace kvscorer
