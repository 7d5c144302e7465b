// The kinds of file system that tell whether the owners a file system reports can be believed:
// a file system of the host's own kernel keeps them, a FUSE server or an SMB mount reports
// whatever its server or its mount options say.
#pragma once

namespace kvscorer {

enum class FileSystemKind : unsigned char {
  kLocal,  // the kernel's own (ext4, tmpfs, NFS, vfat…): its owners are what they are
  kFuse,   // FUSE (sshfs and the like): a server, maybe a user's own, reports the owners
  kSmb,    // SMB/CIFS: only the superuser mounts it, and its owners come from the mount
};

}  // namespace kvscorer
