#include "trust/link_rule.h"

namespace kvscorer {

LinkVerdict linkVerdict(const LinkFacts& facts) {
  if (facts.place > kMostLinks) return LinkVerdict::kTooLong;
  if (facts.rule == LinkRule::kAny) return LinkVerdict::kFollow;
  if (facts.rule == LinkRule::kNone) return LinkVerdict::kRefuse;
  // A server that says what owners it likes could claim any link for the superuser.
  if (facts.fileSystem != FileSystemKind::kLocal) return LinkVerdict::kRefuse;
  const bool ownersOwn = facts.linkOwner == 0 || facts.linkOwner == facts.actingUser;
  switch (facts.rule) {
    case LinkRule::kSuperuser:
      return facts.linkOwner == 0 ? LinkVerdict::kFollow : LinkVerdict::kRefuse;
    case LinkRule::kActingUser:
      return ownersOwn ? LinkVerdict::kFollow : LinkVerdict::kRefuse;
    case LinkRule::kDataDirectory:
      // Another user's link is followed only where it leads to a directory of that same user:
      // the directory's owner may point to the directory as it likes.
      if (ownersOwn) return LinkVerdict::kFollow;
      if (facts.targetOwner == kUnknownOwner) return LinkVerdict::kAskTheTarget;
      return facts.targetOwner == facts.linkOwner ? LinkVerdict::kFollow : LinkVerdict::kRefuse;
    case LinkRule::kAny:
    case LinkRule::kNone:
      break;
  }
  return LinkVerdict::kFollow;
}

}  // namespace kvscorer
