/*
 * Checks the two owner rules on plain lists of user ids, so no directory, link or mount has to
 * exist and the tests need no superuser. One table asks actingUserOf() whom a run acts as, the
 * other asks foreignOwnerOf() for the first owner that is not 0. Neither keeps any state, so the
 * rows can stand in any order.
 */
#include "trust/acting_user.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

// The data directory's owner in some rows and a foreign user on the way in others: what counts is
// where the id stands, not which id it is.
constexpr long kBbs = 65534;
constexpr long kMal = 4343;

TEST(ActingUser, WhoseWayItIsOnEveryKindOfFileSystem) {
  using Outcome = ActingUser::Outcome;
  const FileSystemKind local = FileSystemKind::kLocal;
  const FileSystemKind fuse = FileSystemKind::kFuse;
  const FileSystemKind smb = FileSystemKind::kSmb;
  const struct {
    const char* what;
    std::vector<long> way;
    // Equal to the last entry of `way` in each row, since the way ends with the data directory:
    // {0, kMal, kBbs} goes with kBbs. A new row must keep the two in step.
    long owner;
    FileSystemKind fileSystem;
    // Compared whole, so a row that gives only an outcome also expects `user` to be 0. The FUSE
    // row {0, kMal, 0} expects kCannotVouch with 0, not kForeignWay with kMal: there the file
    // system outweighs the way. On SMB with an owner of 0 the way still counts.
    ActingUser acting;
  } cases[] = {
      {"the superuser's way to the superuser's directory",
       {0, 0, 0},
       0,
       local,
       {Outcome::kStaysSuperuser}},
      {"the superuser's way to the owner's directory",
       {0, 0, kBbs},
       kBbs,
       local,
       {Outcome::kOwner, kBbs}},
      {"the owner's way to the owner's directory",
       {0, kBbs, kBbs, kBbs},
       kBbs,
       local,
       {Outcome::kOwner, kBbs}},
      {"the owner's own link to the owner's directory",
       {0, kBbs, 0, kBbs, kBbs},
       kBbs,
       local,
       {Outcome::kOwner, kBbs}},
      {"the owner's directory moved to lead to a directory of the superuser's",
       {0, kBbs, kBbs, kBbs, 0},
       0,
       local,
       {Outcome::kForeignWay, kBbs}},
      {"a directory of the owner's on the way to the superuser's",
       {0, kBbs, 0},
       0,
       local,
       {Outcome::kForeignWay, kBbs}},
      {"another user's directory on the way to the owner's",
       {0, kMal, kBbs},
       kBbs,
       local,
       {Outcome::kForeignWay, kMal}},
      {"the first of two other users is named",
       {0, kMal, kBbs, 4444},
       4444,
       local,
       {Outcome::kForeignWay, kMal}},
      {"no way at all: the data directory alone", {kBbs}, kBbs, local, {Outcome::kOwner, kBbs}},

      {"FUSE reporting the superuser as owner", {0, 0, 0}, 0, fuse, {Outcome::kCannotVouch, 0}},
      {"FUSE reporting the owner", {0, kBbs, kBbs}, kBbs, fuse, {Outcome::kCannotVouch, kBbs}},
      {"FUSE behind another user's directory", {0, kMal, 0}, 0, fuse, {Outcome::kCannotVouch, 0}},
      {"SMB mounted by the superuser, owned by it", {0, 0, 0}, 0, smb, {Outcome::kStaysSuperuser}},
      {"SMB reporting another owner", {0, 0, kBbs}, kBbs, smb, {Outcome::kCannotVouch, kBbs}},
      {"SMB behind a directory of another user's",
       {0, kBbs, 0},
       0,
       smb,
       {Outcome::kForeignWay, kBbs}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(actingUserOf(c.way, c.owner, c.fileSystem), c.acting) << c.what;
  }
}

TEST(ActingUser, FilesOfARunThatStaysTheSuperuserNeedTheSuperusersWay) {
  const struct {
    std::vector<long> way;
    // The order decides: {kMal, kBbs} gives kMal, the first met. An empty way gives -1, just as
    // one of zeros does.
    long foreign;
  } cases[] = {
      {{}, -1},
      {{0, 0}, -1},
      {{0, kBbs, 0}, kBbs},
      {{kMal, kBbs}, kMal},
  };
  for (const auto& c : cases) EXPECT_EQ(foreignOwnerOf(c.way), c.foreign);
}

}  // namespace
}  // namespace kvscorer
