#include "trust/state_file_trust.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

constexpr long kBbs = 65534;  // the user the run acts as
constexpr long kMal = 4343;   // another member of the directory's group
constexpr std::uint64_t kMost = 100000;

TEST(StateFileTrust, ReadOnlyWhereNoOneElseCouldHaveWrittenIt) {
  const struct {
    const char* what;
    StateFileFacts facts;
    bool read;
  } cases[] = {
      {"the acting user's, that no one else may write", {kBbs, kBbs, false, 4711, kMost}, true},
      {"as large as a state file can be", {kBbs, kBbs, false, kMost, kMost}, true},
      {"a byte larger", {kBbs, kBbs, false, kMost + 1, kMost}, false},
      {"a sparse file of 4 GiB", {kBbs, kBbs, false, 1ull << 32, kMost}, false},
      {"another member's of the group", {kMal, kBbs, false, 4711, kMost}, false},
      {"the superuser's, in a run that acts as the owner", {0, kBbs, false, 4711, kMost}, false},
      {"the owner's, in a run of another user", {kBbs, kMal, false, 4711, kMost}, false},
      {"that its group or an entry of its list may write", {kBbs, kBbs, true, 4711, kMost}, false},
      {"on a platform that keeps no owners", {-1, -1, false, 4711, kMost}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(stateFileMayBeRead(c.facts), c.read) << c.what;
}

}  // namespace
}  // namespace kvscorer
