// Which standard streams go to the journal (systemd).
//
// systemd connects the standard output or standard error of a service to the journal with a
// stream, and names it in JOURNAL_STREAM as "DEVICE:INODE", in decimal. A stream of the
// process whose descriptor has that device and inode goes to the journal, which reads a
// priority from the start of each line ("<3>" for an error, sd-daemon(3)); anything else
// (a file, a pipe, a terminal, a stream of a shell that systemd started) is no such stream,
// even where the variable was inherited.
#pragma once

namespace kvscorer {

struct JournalStreams {
  bool out = false;  // standard output
  bool err = false;  // standard error
};

// The standard streams of this process that go to the journal. Allocates nothing, so that
// a run that has run out of memory can still ask (POSIX systems; Windows has no journal).
JournalStreams journalStreams();

}  // namespace kvscorer
