// What an answer of the user database means for a switch to a user: the error number that
// getpwuid_r() returned and whether it found an entry. Only a look-up that could not be made
// fails the switch with its reason; the errors that mean "no such user" say so.
#pragma once

namespace kvscorer {

enum class PasswdAnswer : unsigned char {
  kFound,
  kNoEntry,
  kLargerBuffer,  // the entry does not fit the buffer given: ask again with a larger one
  kFailed,        // the database could not be asked: the error is the reason
};

PasswdAnswer passwdAnswerOf(int error, bool found);

}  // namespace kvscorer
