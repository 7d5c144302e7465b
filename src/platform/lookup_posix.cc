#include "platform/lookup_posix.h"

#include "platform/file_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

namespace kvscorer {
namespace {

// A chain of symbolic links longer than this is refused, as the kernel refuses a loop.
constexpr int kMostLinks = 8;

// File systems whose servers report owners as they like.
constexpr std::uint32_t kFuse = 0x65735546;
constexpr std::uint32_t kCifs = 0xFF534D42;
constexpr std::uint32_t kSmb2 = 0xFE534D42;
constexpr std::uint32_t kSmb = 0x517B;

FileError lastError() {
  return FileError::lastSystemError();
}

FileError refused() {
  return FileError::refusal(FileError::Kind::kPermissionDenied);
}

// `name` in the directory shown as `directory`.
std::string joined(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + '/' + name;
}

std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// Whether a link that `owner` owns may be followed without asking where it leads.
bool trusted(LinkRule links, uid_t owner) {
  switch (links) {
    case LinkRule::kAny:
      return true;
    case LinkRule::kSuperuser:
      return owner == 0;
    case LinkRule::kDataDirectory:
    case LinkRule::kActingUser:
      return owner == 0 || owner == ::geteuid();
  }
  return false;
}

FileError readLink(int link, std::size_t sizeHint, std::string* text) {
  std::string pointsTo(sizeHint > 0 ? sizeHint : 256, '\0');
  for (;;) {
    ssize_t length = ::readlinkat(link, "", pointsTo.data(), pointsTo.size());
    if (length < 0) return lastError();
    if (static_cast<std::size_t>(length) < pointsTo.size()) {
      pointsTo.resize(static_cast<std::size_t>(length));
      break;
    }
    pointsTo.resize(pointsTo.size() * 2);
  }
  if (pointsTo.empty()) return FileError::system(ENOENT);
  *text = std::move(pointsTo);
  return {};
}

FileError find(int start, const std::string& startShown, const std::string& path, LinkRule links,
               int& linksLeft, Found* found);

// Follows the link `link` (whose status is `status`), found in `directory` (shown as `here`),
// to where it leads.
FileError follow(int directory, const std::string& here, int link, const struct stat& status,
                 LinkRule links, int& linksLeft, Found* found) {
  if (--linksLeft < 0) return FileError::system(ELOOP);
  if (!ownersVouched(directory)) return refused();
  const bool ownerTrusted = trusted(links, status.st_uid);
  if (!ownerTrusted && links != LinkRule::kDataDirectory) return refused();
  std::string pointsTo;
  if (FileError error = readLink(link, static_cast<std::size_t>(status.st_size), &pointsTo);
      error.failed()) {
    return error;
  }
  if (FileError error = find(directory, here, pointsTo, links, linksLeft, found); error.failed()) {
    return error;
  }
  found->followedLink = true;
  if (ownerTrusted) return {};
  // Another user's link to the data directory is followed only where it leads to a directory
  // of that same user: the directory's owner may point to the directory as it likes.
  Descriptor target(::openat(found->directory.get(), found->name.c_str(),
                             O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat targetStatus;
  if (!target.valid() || ::fstat(target.get(), &targetStatus) != 0 ||
      targetStatus.st_uid != status.st_uid) {
    return refused();
  }
  return {};
}

FileError find(int start, const std::string& startShown, const std::string& path, LinkRule links,
               int& linksLeft, Found* found) {
  if (path.empty()) return FileError::system(ENOENT);
  Descriptor current;
  std::string here;
  if (path[0] == '/') {
    current = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    here = "/";
  } else if (start == AT_FDCWD) {
    current = Descriptor(::openat(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    here = startShown;
  } else {
    current = Descriptor(::fcntl(start, F_DUPFD_CLOEXEC, 0));
    here = startShown;
  }
  if (!current.valid()) return lastError();

  const std::vector<std::string> parts = partsOf(path);
  if (parts.empty()) {  // the root directory itself
    *found = {std::move(current), ".", here, here, false};
    return {};
  }
  // A failure on the way: the directory in which the last part was to be found, from the part
  // at `at` on, as messages show it.
  auto failedOnTheWay = [&](std::size_t at, const FileError& error) {
    std::string directory = here;
    for (; at + 1 < parts.size(); ++at) directory = joined(directory, parts[at]);
    found->directoryPath = directory;
    return error;
  };
  // The first part of an absolute path is opened by its own absolute path rather than from a
  // descriptor of "/": an emulator that runs the program over a root of its own (qemu-user)
  // maps "/" there, but falls back to the host's files for the paths below it.
  const bool absolute = path[0] == '/';
  auto openPart = [&](std::size_t at, int flags) {
    if (absolute && at == 0) return Descriptor(::open(("/" + parts[0]).c_str(), flags));
    return Descriptor(::openat(current.get(), parts[at].c_str(), flags));
  };
  for (std::size_t at = 0; at < parts.size(); ++at) {
    const std::string& part = parts[at];
    const bool last = at + 1 == parts.size();
    if (part == "." || part == "..") {
      if (last) {
        *found = {std::move(current), part, joined(here, part), here, false};
        return {};
      }
      Descriptor next = openPart(at, O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (!next.valid()) return failedOnTheWay(at, lastError());
      current = std::move(next);
      here = joined(here, part);
      continue;
    }
    Descriptor entry = openPart(at, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (!entry.valid()) {
      if (errno == ENOENT && last) {
        *found = {std::move(current), part, joined(here, part), here, false};
        return {};
      }
      return failedOnTheWay(at, lastError());
    }
    struct stat status;
    if (::fstat(entry.get(), &status) != 0) return failedOnTheWay(at, lastError());
    if (S_ISLNK(status.st_mode)) {
      Found target;
      if (FileError error =
              follow(current.get(), here, entry.get(), status, links, linksLeft, &target);
          error.failed()) {
        found->directoryPath = target.directoryPath;
        return error;
      }
      if (last) {
        *found = std::move(target);
        return {};
      }
      Descriptor next(::openat(target.directory.get(), target.name.c_str(),
                               O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      here = target.path;
      if (!next.valid()) return failedOnTheWay(at + 1, lastError());
      current = std::move(next);
      continue;
    }
    if (last) {
      *found = {std::move(current), part, joined(here, part), here, false};
      return {};
    }
    if (!S_ISDIR(status.st_mode)) return failedOnTheWay(at, FileError::system(ENOTDIR));
    current = std::move(entry);
    here = joined(here, part);
  }
  return {};
}

}  // namespace

void Descriptor::reset() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

FileError lookUp(int start, const std::string& startShown, const std::string& path,
                 const std::string& shown, LinkRule links, Found* found) {
  int linksLeft = kMostLinks;
  FileError error = find(start, startShown, path, links, linksLeft, found);
  if (!error.failed() && !found->followedLink) {
    found->path = shown;
    found->directoryPath = directoryOf(shown);
  }
  // Where no link led elsewhere, the directory of a failure is shown as the path shows it.
  if (error.failed() && found->directoryPath.empty()) found->directoryPath = directoryOf(shown);
  return error;
}

bool ownersVouched(int descriptor) {
  struct statfs status;
  if (::fstatfs(descriptor, &status) != 0) return true;
  const auto type = static_cast<std::uint32_t>(status.f_type);
  return type != kFuse && type != kCifs && type != kSmb2 && type != kSmb;
}

}  // namespace kvscorer
