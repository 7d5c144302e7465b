/*
 * Checks the errors that let a run go on against those that it must report, such as a full disk.
 */
#include "trust/directory_sync.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace kvscorer {
namespace {

TEST(DirectorySync, OnlyADirectoryThatCannotBeSyncedIsLetBe) {
  const struct {
    // ENOTSUP and EOPNOTSUPP may be one number: a table can repeat it, where a switch could not
    // have both cases. 0 falls to the default and gives false.
    int error;
    bool cannotBeSynced;
  } cases[] = {
      {EINVAL, true}, {ENOTSUP, true}, {EOPNOTSUPP, true}, {ENOSYS, true},
      {EBADF, true},  {EIO, false},    {ENOSPC, false},    {EDQUOT, false},
      {EROFS, false}, {EINTR, false},  {EACCES, false},    {0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(directoryCannotBeSynced(c.error), c.cannotBeSynced) << std::strerror(c.error);
  }
}

}  // namespace
}  // namespace kvscorer
