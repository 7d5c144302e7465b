// Which failures of a directory's sync mean that the directory cannot be synced at all,
// rather than that the disk failed.
//
// A run syncs the directory of each file that it renamed into place, so that a power cut
// after the run keeps what it put there. Some file systems cannot sync a directory (they
// refuse it as invalid or unsupported), and a directory that could be opened only to find
// files in it, not to read it, cannot be synced either: there the renames are as durable as
// that file system makes them, and the run goes on. Any other error is a failure that the
// run reports: the disk, a full one too, or a file system that turned read-only.
#pragma once

namespace kvscorer {

// `error` is the errno value of the failed sync.
bool directoryCannotBeSynced(int error);

}  // namespace kvscorer
