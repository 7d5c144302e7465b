/*
 * Puts single links to linkVerdict() as plain facts, so that no link has to be made and no user
 * switched to. The rows are grouped by rule, and within the owner rules they vary the link's
 * owner, the file system and, for the data directory, the owner of the target. One link may take
 * two calls there, and both steps have rows of their own.
 */
#include "trust/link_rule.h"

#include <gtest/gtest.h>

namespace kvscorer {
namespace {

constexpr long kBbs = 65534;      // the user the run acts as, or that runs it
// Under kActingUser this user's link is refused even where it leads to a directory of the same
// user; only kDataDirectory weighs the target's owner.
constexpr long kStranger = 4343;  // anyone else

// The length of the chain is judged before the rule: place 8 is still followed and place 9 is
// kTooLong, even under kAny. kAny and kNone are settled next, before the file system, which is why
// a stranger's link on FUSE is followed under kAny.
TEST(LinkRule, EveryRuleOnEveryKindOfFileSystem) {
  using enum LinkRule;
  using enum LinkVerdict;
  const FileSystemKind local = FileSystemKind::kLocal;
  // Under the three owner rules a link here is refused before its owner is compared, so an owner
  // of 0 or of the acting user does not help it.
  const FileSystemKind fuse = FileSystemKind::kFuse;
  const FileSystemKind smb = FileSystemKind::kSmb;
  const struct {
    const char* what;
    // In the order rule, fileSystem, linkOwner, actingUser, place, targetOwner. A row of five
    // values leaves targetOwner at kUnknownOwner, so {kDataDirectory, local, kStranger, 0, 1}
    // expects kAskTheTarget. With kStranger added it is followed; with kBbs, 0 or kNoTarget it is
    // refused, as none of these is the link's owner.
    LinkFacts facts;
    // kAskTheTarget is no final answer. The second call must bring an owner or kNoTarget: with
    // kUnknownOwner again, a link to nothing would be asked about without end.
    LinkVerdict verdict;
  } cases[] = {
      {"any link, as the system follows them", {kAny, local, kStranger, kBbs, 1}, kFollow},
      {"any link on FUSE", {kAny, fuse, kStranger, kBbs, 1}, kFollow},
      {"the eighth link of a chain", {kAny, local, 0, kBbs, 8}, kFollow},
      {"the ninth link of a chain", {kAny, local, 0, kBbs, 9}, kTooLong},
      {"the ninth link of the superuser's", {kSuperuser, local, 0, 0, 9}, kTooLong},
      {"the eighth of the acting user's", {kActingUser, local, kBbs, kBbs, 8}, kFollow},
      {"the ninth of the acting user's", {kActingUser, local, kBbs, kBbs, 9}, kTooLong},

      {"the superuser's, for the superuser's configuration", {kSuperuser, local, 0, 0, 1}, kFollow},
      {"the running user's, for the superuser's configuration",
       {kSuperuser, local, kBbs, kBbs, 1},
       kRefuse},
      {"a stranger's, for the superuser's configuration",
       {kSuperuser, local, kStranger, 0, 1},
       kRefuse},
      {"the superuser's on FUSE", {kSuperuser, fuse, 0, 0, 1}, kRefuse},
      {"the superuser's on SMB", {kSuperuser, smb, 0, 0, 1}, kRefuse},

      {"the superuser's, under the acting user's rule", {kActingUser, local, 0, kBbs, 1}, kFollow},
      {"the acting user's own", {kActingUser, local, kBbs, kBbs, 1}, kFollow},
      {"a stranger's directory link, under the acting user's rule",
       {kActingUser, local, kStranger, kBbs, 1},
       kRefuse},
      {"a stranger's, whatever it leads to",
       {kActingUser, local, kStranger, kBbs, 1, kStranger},
       kRefuse},
      {"the acting user's own on FUSE", {kActingUser, fuse, kBbs, kBbs, 1}, kRefuse},
      {"the acting user's own on SMB", {kActingUser, smb, kBbs, kBbs, 1}, kRefuse},

      {"the superuser's, to the data directory", {kDataDirectory, local, 0, kBbs, 1}, kFollow},
      {"the running user's, to the data directory",
       {kDataDirectory, local, kBbs, kBbs, 1},
       kFollow},
      {"another user's, before its target is known",
       {kDataDirectory, local, kStranger, 0, 1},
       kAskTheTarget},
      {"another user's, to a directory of that user",
       {kDataDirectory, local, kStranger, 0, 1, kStranger},
       kFollow},
      {"another user's, to a directory of the data directory's owner",
       {kDataDirectory, local, kStranger, 0, 1, kBbs},
       kRefuse},
      {"another user's, to a directory of the superuser",
       {kDataDirectory, local, kStranger, 0, 1, 0},
       kRefuse},
      {"another user's, to nothing", {kDataDirectory, local, kStranger, 0, 1, kNoTarget}, kRefuse},
      {"another user's on FUSE, to a directory of that user",
       {kDataDirectory, fuse, kStranger, 0, 1, kStranger},
       kRefuse},
      {"the superuser's to the data directory on SMB", {kDataDirectory, smb, 0, 0, 1}, kRefuse},

      {"the acting user's own, for a state file", {kNone, local, kBbs, kBbs, 1}, kRefuse},
      {"the superuser's, for a state file", {kNone, local, 0, 0, 1}, kRefuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(linkVerdict(c.facts), c.verdict) << c.what;
  }
}

}  // namespace
}  // namespace kvscorer
