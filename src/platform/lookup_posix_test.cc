// The lookup of the host's seam against the real file system: chains of links, links of the
// run's own user and of strangers, and directories that another user moves while a lookup
// goes through them.
#include "platform/lookup_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/file_system.h"
#include "testing/test_support.h"
#include "trust/acting_user.h"

namespace kvscorer {
namespace {

namespace fs = std::filesystem;
using testing::OpenedDirectory;
using testing::ScratchDirectory;
using testing::writeFile;

constexpr uid_t kBbsUser = 65534;
constexpr uid_t kStranger = 4343;

void symlinkOf(const fs::path& link, const std::string& to, uid_t owner) {
  fs::create_symlink(to, link);
  ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
}

struct ::stat statusOf(const fs::path& path) {
  struct ::stat status {};
  ::stat(path.c_str(), &status);
  return status;
}

bool sameFile(int descriptor, const fs::path& path) {
  struct ::stat opened {};
  const struct ::stat named = statusOf(path);
  return ::fstat(descriptor, &opened) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// A chain ends after 8 links, as the kernel would end a loop: of an input, of a bulletin and
// of the data directory alike.
TEST(Lookup, ChainsOfEightLinksAreFollowedAndOfNineRefused) {
  ScratchDirectory scratch;
  writeFile(scratch.path() / "FILE", "bytes\n");
  fs::create_directory(scratch.path() / "DIR");
  std::string file = "FILE";
  std::string directory = "DIR";
  for (int link = 1; link <= 9; ++link) {
    const std::string name = "L" + std::to_string(link);
    fs::create_symlink(file, scratch.path() / name);
    fs::create_symlink(directory, scratch.path() / ("D" + name));
    file = name;
    directory = "D" + name;
  }
  FileSystem& host = realFileSystem();
  OpenedDirectory data(scratch.path());
  const std::string tooMany = "Too many levels of symbolic links";
  for (const char* name : {"L8", "L9"}) {
    SCOPED_TRACE(name);
    const bool eight = std::string(name) == "L8";
    int handle = -1;
    FileError error = host.open(data, name, &handle);
    EXPECT_EQ(error.reason(), eight ? "" : tooMany);
    if (handle >= 0) host.close(handle);

    ReplacementTarget target;
    error = host.findTarget(data, name, &target);
    EXPECT_EQ(error.reason(), eight ? "" : tooMany);
    EXPECT_EQ(target.name, eight ? "FILE" : "");
    host.release(target);

    Directory opened = host.openDirectory(currentDirectory(LinkRule::kAny),
                                          (scratch.path() / ("D" + std::string(name))).string(),
                                          LinkRule::kDataDirectory);
    EXPECT_EQ(opened.error.reason(), eight ? "" : tooMany);
    host.closeDirectory(opened);
  }
}

// Whose directory links a lookup follows: under the rule of the acting user only the
// superuser's and that user's (here both the superuser); to the data directory also a link of
// another user that leads to a directory of that same user, and no other of theirs.
TEST(Lookup, DirectoryLinksFollowTheRuleOfTheLookup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to give links to other users";
  ScratchDirectory scratch;
  const fs::path& top = scratch.path();
  for (const char* name : {"own", "strangers", "bbs"}) fs::create_directory(top / name);
  ASSERT_EQ(::chown((top / "strangers").c_str(), kStranger, kStranger), 0);
  ASSERT_EQ(::chown((top / "bbs").c_str(), kBbsUser, kBbsUser), 0);
  writeFile(top / "own" / "FILE", "bytes\n");
  symlinkOf(top / "own-link", "own", 0);
  symlinkOf(top / "strangers-link-to-own", "own", kStranger);
  symlinkOf(top / "strangers-link-to-theirs", "strangers", kStranger);
  symlinkOf(top / "strangers-link-to-bbs", "bbs", kStranger);
  symlinkOf(top / "bbs-link-to-bbs", "bbs", kBbsUser);

  FileSystem& host = realFileSystem();
  OpenedDirectory opened(top);  // found by the rule of the acting user, the superuser
  const struct {
    const char* name;
    std::string reason;
  } inputs[] = {
      {"own-link/FILE", ""},
      {"strangers-link-to-own/FILE", "Permission denied"},
  };
  for (const auto& c : inputs) {
    int handle = -1;
    EXPECT_EQ(host.open(opened, c.name, &handle).reason(), c.reason) << c.name;
    if (handle >= 0) host.close(handle);
  }

  const struct {
    const char* name;
    std::string reason;
    uid_t owner;
  } dataDirectories[] = {
      {"own-link", "", 0},
      {"bbs-link-to-bbs", "", kBbsUser},
      {"strangers-link-to-theirs", "", kStranger},
      {"strangers-link-to-bbs", "Permission denied", 0},
      {"strangers-link-to-own", "Permission denied", 0},
  };
  for (const auto& c : dataDirectories) {
    SCOPED_TRACE(c.name);
    Directory data = host.openDirectory(currentDirectory(LinkRule::kAny), (top / c.name).string(),
                                        LinkRule::kDataDirectory);
    EXPECT_EQ(data.error.reason(), c.reason);
    if (c.reason.empty()) {
      EXPECT_EQ(data.owner, static_cast<long>(c.owner));
    }
    host.closeDirectory(data);
  }
}

// The BBS's user moves its directory `d` between W/bbs/x and a world-writable directory of the
// superuser's, W/pub, while a run of the superuser looks up W/bbs/x/d/.. (or W/bbs/league, the
// BBS user's link to x/d/..). Whichever step of the lookup the move comes after, the directory
// found is the one checked: W/bbs/x, which the run acts as the BBS's user in; or W/pub, which
// the way through the BBS user's directories refuses; or nothing at all.
TEST(Lookup, DirectoryMovedAtAnyStepNeverLeadsARunOfTheSuperuserElsewhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to give directories to other users";
  ScratchDirectory scratch;
  const fs::path w = scratch.path() / "W";
  const fs::path x = w / "bbs" / "x";
  fs::create_directories(x / "d");
  fs::create_directory(w / "pub");
  ::chmod((w / "pub").c_str(), 01777);
  for (const fs::path& mine : {w / "bbs", x, x / "d"}) {
    ASSERT_EQ(::chown(mine.c_str(), kBbsUser, kBbsUser), 0);
  }
  symlinkOf(w / "bbs" / "league", "x/d/..", kBbsUser);

  FileSystem& host = realFileSystem();
  for (const fs::path& lineOne : {x / "d" / "..", w / "bbs" / "league"}) {
    SCOPED_TRACE(lineOne.string());
    int landedInPub = 0;
    int steps = 0;
    for (int moveAfter = 0; moveAfter <= steps; ++moveAfter) {
      SCOPED_TRACE("moved after step " + std::to_string(moveAfter));
      if (!fs::exists(x / "d")) fs::rename(w / "pub" / "d", x / "d");
      int step = 0;
      setLookupStepHook([&](const std::string&) {
        if (++step == moveAfter) fs::rename(x / "d", w / "pub" / "d");
      });
      Directory data = host.openDirectory(currentDirectory(LinkRule::kAny), lineOne.string(),
                                          LinkRule::kDataDirectory);
      setLookupStepHook(nullptr);
      if (moveAfter == 0) steps = step;
      if (data.handle == kNoDirectory) continue;  // d was not there, or the link was refused
      const ActingUser acting = actingUserOf(data.way, data.owner, data.fileSystem);
      if (sameFile(data.handle, w / "pub")) {
        ++landedInPub;
        EXPECT_EQ(acting, (ActingUser{ActingUser::Outcome::kForeignWay, kBbsUser}));
      } else {
        EXPECT_TRUE(sameFile(data.handle, x));
        EXPECT_EQ(acting, (ActingUser{ActingUser::Outcome::kOwner, kBbsUser}));
      }
      host.closeDirectory(data);
    }
    EXPECT_GT(steps, 4);
    // The move right after `d` was opened makes its ".." the superuser's W/pub: the lookup
    // without a link opens it, and the way refuses it; the owner's link is refused at once.
    EXPECT_EQ(landedInPub, lineOne.filename() == ".." ? 1 : 0);
  }
}

}  // namespace
}  // namespace kvscorer
