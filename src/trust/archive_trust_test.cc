/*
 * Puts each set of facts to all three questions at once, so that a row shows where their answers
 * part.
 */
#include "trust/archive_trust.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

constexpr long kBbs = 1000;
constexpr long kStranger = 4343;
constexpr long kNoOwners = -1;

TEST(ArchiveTrust, OnlyTheActingUsersOwnDirectoriesAndFilesAreUsed) {
  const struct {
    const char* what;
    // In the order directory, owner, actingUser, writableByOthers: {true, 0, kBbs, false} is the
    // superuser's directory met by a run as kBbs, and is refused since 0 is not the acting user.
    ArchivedFacts facts;
    bool keep;   // tonight's files may go into it
    // Parts from `keep` only in the group-writable row, as nightStands() does not ask the write
    // bit.
    bool stand;  // the trend may read it
    // Asked of the same facts without `directory`, so the row that is no directory expects false,
    // false, true.
    bool read;   // as a file, it may be read
  } cases[] = {
      {"the acting user's, 0755", {true, kBbs, kBbs, false}, true, true, true},
      {"the superuser's, for a run that stays the superuser",
       {true, 0, 0, false},
       true,
       true,
       true},
      {"the acting user's, but group-writable", {true, kBbs, kBbs, true}, false, true, false},
      {"a stranger's, 0777", {true, kStranger, kBbs, true}, false, false, false},
      {"a stranger's, 0755", {true, kStranger, kBbs, false}, false, false, false},
      {"the superuser's, for a run of the BBS's user", {true, 0, kBbs, false}, false, false, false},
      {"the acting user's, but no directory", {false, kBbs, kBbs, false}, false, false, true},
      {"on a platform without owners", {true, kNoOwners, kNoOwners, false}, true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nightMayBeKeptIn(c.facts), c.keep) << c.what;
    EXPECT_EQ(nightStands(c.facts), c.stand) << c.what;
    EXPECT_EQ(archivedFileMayBeRead(c.facts), c.read) << c.what;
  }
}

}  // namespace
}  // namespace kvscorer
