#include "platform/lookup_posix.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/file_path.h"
#include "trust/link_rule.h"

namespace kvscorer {
namespace {

// File systems whose servers report owners as they like.
constexpr std::uint32_t kFuse = 0x65735546;
constexpr std::uint32_t kCifs = 0xFF534D42;
constexpr std::uint32_t kSmb2 = 0xFE534D42;
constexpr std::uint32_t kSmb = 0x517B;

std::function<void(const std::string&)>& stepHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void stepTaken(const std::string& part) {
  if (stepHook()) stepHook()(part);
}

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

int flagsOf(Use use) {
  switch (use) {
    case Use::kRead:
    case Use::kTarget:
      return O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    case Use::kDirectory:
      return O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    case Use::kPlace:
    case Use::kWay:
      break;
  }
  return O_PATH | O_CLOEXEC;
}

// Whether a last part that does not exist is held as its directory and its name.
bool holdsMissing(Use use) {
  return use == Use::kTarget || use == Use::kPlace;
}

// What one lookup carries from part to part, into the text of each link too.
struct Walk {
  LinkRule rule = LinkRule::kAny;
  long actingUser = 0;
  int links = 0;    // followed so far
  int retries = 0;  // last parts that were links when opened, and were none when looked at
  std::vector<long> way;
};

// Opens `name` in `directory`; the first part of an absolute path by its own absolute path
// rather than from a descriptor of "/": an emulator that runs the program over a root of its
// own (qemu-user) maps "/" there, but falls back to the host's files for the paths below it.
Descriptor openIn(int directory, const std::string& name, int flags, bool byAbsolutePath) {
  if (byAbsolutePath) return Descriptor(::open(("/" + name).c_str(), flags));
  return Descriptor(::openat(directory, name.c_str(), flags));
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

FileError find(int start, const std::string& startShown, const std::string& path, Use use,
               Walk& walk, Found* found);

// Follows the link `link` (whose status is `status`), found in `directory` (shown as `here`),
// to where it leads, which is opened for `use`.
FileError follow(int directory, const std::string& here, const Descriptor& link,
                 const struct stat& status, Use use, Walk& walk, Found* found) {
  LinkFacts facts{walk.rule, fileSystemKindOf(directory), static_cast<long>(status.st_uid),
                  walk.actingUser, ++walk.links};
  const LinkVerdict verdict = linkVerdict(facts);
  if (verdict == LinkVerdict::kTooLong) return FileError::system(ELOOP);
  if (verdict == LinkVerdict::kRefuse) return refused();
  std::string pointsTo;
  if (FileError error = readLink(link.get(), static_cast<std::size_t>(status.st_size), &pointsTo);
      error.failed()) {
    return error;
  }
  walk.way.push_back(facts.linkOwner);
  if (FileError error = find(directory, here, pointsTo, use, walk, found); error.failed()) {
    // A link that only its target could vouch for says nothing of where it leads.
    return verdict == LinkVerdict::kAskTheTarget && error.missing() ? refused() : error;
  }
  found->followedLink = true;
  if (verdict == LinkVerdict::kAskTheTarget) {
    facts.targetOwner = found->file.valid() ? static_cast<long>(found->status.st_uid) : kNoTarget;
    if (linkVerdict(facts) != LinkVerdict::kFollow) return refused();
  }
  return {};
}

// Opens the last part `name` of a lookup, in `directory` (shown as `here`; the part itself as
// `shownPart`), for `use`; a link there is followed, and what it leads to is opened for the
// same use.
FileError openLast(Descriptor& directory, const std::string& here, const std::string& name,
                   const std::string& shownPart, bool byAbsolutePath, Use use, Walk& walk,
                   Found* found) {
  auto end = [&](Descriptor file, const struct stat& status, bool readable) {
    found->directory = std::move(directory);
    found->name = name;
    found->file = std::move(file);
    found->status = status;
    found->readable = readable;
    found->path = shownPart;
    found->directoryPath = here;
    return FileError();
  };
  auto fail = [&](const FileError& error) {
    found->directoryPath = here;
    return error;
  };
  for (;;) {
    Descriptor file = openIn(directory.get(), name, flagsOf(use) | O_NOFOLLOW, byAbsolutePath);
    const int opening = file.valid() ? 0 : errno;
    struct stat status = {};
    if (file.valid()) {
      if (::fstat(file.get(), &status) != 0) return fail(lastError());
      stepTaken(shownPart);
      if (!S_ISLNK(status.st_mode)) {  // only an O_PATH open can stand on a link itself
        if (use == Use::kWay && !S_ISDIR(status.st_mode)) {
          return fail(FileError::system(ENOTDIR));
        }
        if (S_ISDIR(status.st_mode) && (use == Use::kDirectory || use == Use::kWay)) {
          walk.way.push_back(static_cast<long>(status.st_uid));
        }
        const bool readable = use == Use::kRead || use == Use::kTarget;
        return end(std::move(file), status, readable);
      }
    } else {
      if (opening == ENOENT && holdsMissing(use)) return end(Descriptor(), status, false);
      // ELOOP: a link, as O_NOFOLLOW found it; ENOTDIR: a link, or no directory, where a
      // directory was to be opened; EACCES: a target that may be replaced but not read.
      if (opening != ELOOP && opening != ENOTDIR && opening != EACCES) {
        return fail(FileError::system(opening));
      }
      file = openIn(directory.get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC, byAbsolutePath);
      if (!file.valid() || ::fstat(file.get(), &status) != 0) {
        if (errno == ENOENT && holdsMissing(use)) return end(Descriptor(), {}, false);
        return fail(lastError());
      }
      stepTaken(shownPart);
      if (!S_ISLNK(status.st_mode)) {
        // A link a moment ago, and none now: what stands there is opened again.
        if (opening == ELOOP) {
          if (++walk.retries > kMostLinks) return fail(FileError::system(ELOOP));
          continue;
        }
        if (opening == EACCES && use == Use::kTarget) return end(std::move(file), status, false);
        return fail(FileError::system(opening));
      }
    }
    // A link in the place of a file that may follow none is replaced itself: the rename
    // puts the new file where the link stands, and nothing that it points to is touched.
    if (walk.rule == LinkRule::kNone && use == Use::kTarget) return end(Descriptor(), {}, false);
    return follow(directory.get(), here, file, status, use, walk, found);
  }
}

FileError find(int start, const std::string& startShown, const std::string& path, Use use,
               Walk& walk, Found* found) {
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
    return openLast(current, here, ".", here, false, use, walk, found);
  }
  // A failure on the way: the directory in which the last part was to be found, from the part
  // at `at` on, as messages show it.
  auto failedOnTheWay = [&](std::size_t at, const FileError& error) {
    std::string directory = here;
    for (; at + 1 < parts.size(); ++at) directory = joined(directory, parts[at]);
    found->directoryPath = directory;
    return error;
  };
  const bool absolute = path[0] == '/';
  for (std::size_t at = 0; at < parts.size(); ++at) {
    const std::string& part = parts[at];
    const std::string shownPart = joined(here, part);
    const bool byAbsolutePath = absolute && at == 0;
    if (at + 1 == parts.size()) {
      return openLast(current, here, part, shownPart, byAbsolutePath, use, walk, found);
    }
    // "." and ".." are opened at once: the directory that they stand for now is the one that
    // the lookup goes on from.
    const bool dots = part == "." || part == "..";
    Descriptor entry =
        openIn(current.get(), part, O_PATH | O_CLOEXEC | (dots ? O_DIRECTORY : O_NOFOLLOW),
               byAbsolutePath);
    struct stat status;
    if (!entry.valid() || ::fstat(entry.get(), &status) != 0) {
      return failedOnTheWay(at, lastError());
    }
    stepTaken(shownPart);
    if (S_ISLNK(status.st_mode)) {
      Found target;
      if (FileError error = follow(current.get(), here, entry, status, Use::kWay, walk, &target);
          error.failed()) {
        found->directoryPath = target.directoryPath;
        return error;
      }
      current = std::move(target.file);
      here = target.path;
      continue;
    }
    if (!S_ISDIR(status.st_mode)) return failedOnTheWay(at, FileError::system(ENOTDIR));
    walk.way.push_back(static_cast<long>(status.st_uid));
    current = std::move(entry);
    here = shownPart;
  }
  return {};
}

}  // namespace

void Descriptor::reset() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

FileError lookUp(int start, const std::string& startShown, const std::string& path,
                 const std::string& shown, LinkRule links, Use use, Found* found, long actingUser) {
  Walk walk;
  walk.rule = links;
  walk.actingUser = actingUser == kThisProcess ? static_cast<long>(::geteuid()) : actingUser;
  *found = Found();
  FileError error = find(start, startShown, path, use, walk, found);
  found->way = std::move(walk.way);
  if (!error.failed() && !found->followedLink) {
    found->path = shown;
    found->directoryPath = directoryOf(shown);
  }
  // Where no link led elsewhere, the directory of a failure is shown as the path shows it.
  if (error.failed() && found->directoryPath.empty()) found->directoryPath = directoryOf(shown);
  return error;
}

FileSystemKind fileSystemKindOf(int descriptor) {
  struct statfs status;
  if (::fstatfs(descriptor, &status) != 0) return FileSystemKind::kLocal;
  const auto type = static_cast<std::uint32_t>(status.f_type);
  if (type == kFuse) return FileSystemKind::kFuse;
  if (type == kCifs || type == kSmb2 || type == kSmb) return FileSystemKind::kSmb;
  return FileSystemKind::kLocal;
}

void setLookupStepHook(std::function<void(const std::string& part)> hook) {
  stepHook() = std::move(hook);
}

namespace {

std::function<void(const std::string&)>& madeHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace

void setDirectoryMadeHook(std::function<void(const std::string& path)> hook) {
  madeHook() = std::move(hook);
}

void directoryMade(const std::string& path) {
  if (madeHook()) madeHook()(path);
}

}  // namespace kvscorer
