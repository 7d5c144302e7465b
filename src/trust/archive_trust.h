// What a run trusts in its archive of nights (--archive DIR), a directory that other users
// may be able to write too (a web server's group, say): decided from the facts that the
// platform takes of the opened directory or file itself, before the run uses any of it.
//
// A night's directory that the run writes tonight's files into must be a directory of the
// user that the run acts as, which no group or other user may write, so that no one else
// can have planted it, nor can swap what is in it. A night whose files the trend reads must
// be a directory of that user, and every file of the archive that the run reads (the index,
// the league's mark, a night's plain form) must be that user's with no group or other write,
// so that nothing another user wrote reaches the page. (Where each was reached through a link
// it was never opened: such lookups follow none.)
#pragma once

namespace kvscorer {

struct ArchivedFacts {
  bool directory;         // it is a directory (where one is wanted)
  long owner;             // -1 on a platform that keeps no owners
  long actingUser;        // the user that the run acts as; -1 likewise
  bool writableByOthers;  // a write bit of its group or of other users (an ACL's mask too)
};

// A night's directory, made by the run or standing already, that tonight's files may go into.
bool nightMayBeKeptIn(const ArchivedFacts& facts);

// A night that the index lists, whose directory still stands for the trend to read.
bool nightStands(const ArchivedFacts& facts);

// A file of the archive that the run may read; `directory` is not asked.
bool archivedFileMayBeRead(const ArchivedFacts& facts);

}  // namespace kvscorer
