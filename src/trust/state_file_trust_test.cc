/*
 * Checks the two decisions about a pass's state file, whether to read it and whether to overwrite
 * it in place, with a table of cases for each. Both functions decide from their arguments alone,
 * so the rows are plain values and no file is made. Each refused row breaks just one condition of
 * an otherwise accepted case, so dropping that condition from the code fails a row.
 */
#include "trust/state_file_trust.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

constexpr long kBbs = 65534;  // the user the run acts as
constexpr long kMal = 4343;   // another member of the directory's group
// The bound is inclusive: a size of 100000 is read, 100001 is not.
constexpr std::uint64_t kMost = 100000;

TEST(StateFileTrust, ReadOnlyWhereNoOneElseCouldHaveWrittenIt) {
  // Owners of -1 on both sides compare equal, so such a file is read, though the same pair is
  // refused for writing in place, which also needs an owner of at least 0.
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

// Written again in place only where the replacement would leave it just as it is.
TEST(StateFileTrust, WrittenInPlaceOnlyWhereAReplacementWouldGiveItTheSameRights) {
  constexpr long kGroup = 100;
  const StandingStateFile mine{true, kBbs, kBbs, 1, false, false, kGroup, 0640};
  const StateFileRights same{kGroup, 0640, false};
  // Changes a copy, so the rows stay independent of each other and of the accepted case.
  auto with = [&](auto change) {
    StandingStateFile file = mine;
    change(file);
    return file;
  };
  // With a group of -1 the mode decides: 0600 & 0040 is 0 and passes, 0640 & 0040 is not and
  // fails. Modes must match exactly, so a standing 0640 is refused against 0644 even though it
  // grants less.
  const struct {
    const char* what;
    StandingStateFile standing;
    StateFileRights rights;
    bool inPlace;
  } cases[] = {
      {"the acting user's, with the rights it would get", mine, same, true},
      {"a group left as the file is made, without read rights",
       with([](auto& f) { f.mode = 0600; }),
       {-1, 0600, false},
       true},
      {"a group left as the file is made, that could read it", mine, {-1, 0640, false}, false},
      {"none stands yet", with([](auto& f) { f.exists = false; }), same, false},
      {"another user's", with([](auto& f) { f.owner = kMal; }), same, false},
      {"the superuser's, in a run that acts as the owner", with([](auto& f) { f.owner = 0; }), same,
       false},
      {"on a platform that keeps no owners", with([](auto& f) { f.owner = f.actingUser = -1; }),
       same, false},
      {"a second name (a hard link)", with([](auto& f) { f.names = 2; }), same, false},
      {"an access control list of its own", with([](auto& f) { f.accessControl = true; }), same,
       false},
      {"attributes of its user", with([](auto& f) { f.extended = true; }), same, false},
      {"another group", with([](auto& f) { f.group = kGroup + 1; }), same, false},
      {"its group may write it", with([](auto& f) { f.mode = 0660; }), same, false},
      {"others may read it, where the plain form's others may not",
       with([](auto& f) { f.mode = 0644; }), same, false},
      {"fewer read rights than the plain form's", mine, {kGroup, 0644, false}, false},
      {"the plain form's list to take read entries from", mine, {kGroup, 0640, true}, false},
  };
  for (const auto& c : cases) {
    // The row's text tells which case failed, and the loop goes on to the rest.
    EXPECT_EQ(stateFileMayBeRewritten(c.standing, c.rights), c.inPlace) << c.what;
  }
}

}  // namespace
}  // namespace kvscorer
