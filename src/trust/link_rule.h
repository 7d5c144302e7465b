// Which symbolic links a lookup follows, decided from the facts alone: the rule of the
// lookup, the kind of file system that holds the link, the link's owner, the user that the
// run acts as, the place of the link in its chain, and, where only that can vouch for it, the
// owner of the directory that the link leads to. No link is followed on a file system that
// cannot vouch for its owners (FUSE, SMB), but under kAny, and a chain ends after 8 links.
#pragma once

#include "trust/file_system_kind.h"

namespace kvscorer {

// The owner of what a link leads to, before it is looked for; and where nothing is there.
inline constexpr long kUnknownOwner = -1;
inline constexpr long kNoTarget = -2;

// A chain of links longer than this is refused, as the kernel refuses a loop.
inline constexpr int kMostLinks = 8;

enum class LinkRule : unsigned char {
  kAny,            // every link, as the system's own open follows them
  kSuperuser,      // links that the superuser owns
  kDataDirectory,  // links of the superuser, of the user running the scorer, or of the owner
                   // of the directory that the link leads to
  kActingUser,     // links of the superuser or of the user that the run acts as
  kNone,           // none: a link in the place of a file to read is refused, and one in the
                   // place of a file to replace is what the rename replaces (a state file)
};

struct LinkFacts {
  LinkRule rule;
  FileSystemKind fileSystem;  // of the directory that holds the link
  long linkOwner;
  long actingUser;
  int place;                         // in its chain: 1 for the first link that is followed
  long targetOwner = kUnknownOwner;  // the owner of what the link leads to, once looked for
};

enum class LinkVerdict : unsigned char {
  kFollow,
  kRefuse,       // "Permission denied"
  kTooLong,      // the chain is too long: as a loop
  kAskTheTarget  // follow it, then ask again with the owner of what it leads to
};

LinkVerdict linkVerdict(const LinkFacts& facts);

}  // namespace kvscorer
