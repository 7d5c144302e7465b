/*
 * Checks that an unknown user, a buffer too small and a database that failed are told apart.
 */
#include "trust/passwd_answer.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kvscorer {
namespace {

TEST(PasswdAnswer, EveryAnswerOfTheUserDatabase) {
  using enum PasswdAnswer;
  const struct {
    int error;
    // Counts only where `error` is 0, where it parts kFound from kNoEntry.
    bool found;
    // EINTR and EMFILE must not pass for kNoEntry: they say nothing about whether the user exists.
    PasswdAnswer answer;
  } cases[] = {
      {0, true, kFound},
      {0, false, kNoEntry},
      {ENOENT, false, kNoEntry},
      {ESRCH, false, kNoEntry},
      {EBADF, false, kNoEntry},
      {EPERM, false, kNoEntry},
      {ERANGE, false, kLargerBuffer},
      {EIO, false, kFailed},
      {EINTR, false, kFailed},
      {EMFILE, false, kFailed},
      {ENFILE, false, kFailed},
      {ENOMEM, false, kFailed},
      {ETIMEDOUT, false, kFailed},  // a directory service that does not answer
  };
  for (const auto& c : cases) {
    EXPECT_EQ(passwdAnswerOf(c.error, c.found), c.answer) << c.error << " " << c.found;
  }
}

}  // namespace
}  // namespace kvscorer
