#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/test_support.h"

namespace kvscorer {
namespace {

using testing::fileNames;
using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

TEST(ReplacementFile, WritesDosTextAndReplacesTheTargetOnlyOnCommit) {
  ScratchDirectory directory;
  std::string target = directory.file("KVSCORES.TXT");
  writeFile(target, "old contents");
  ReplacementFile file(realFileSystem());
  ASSERT_TRUE(file.create(target));
  file.print<"%s %d\n">("row", 7);
  file.print<"bare\rCR\n\n">();
  ASSERT_TRUE(file.finish());
  EXPECT_EQ(readFile(target), "old contents");
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), "row 7\r\nbare\rCR\r\n\r\n");
  EXPECT_EQ(fileNames(directory.path()), std::vector<std::string>{"KVSCORES.TXT"});
}

TEST(ReplacementFile, PiecesOfAnySizeComeOutWholeInDosText) {
  ScratchDirectory directory;
  std::string target = directory.file("KVSCORES.TXT");
  ReplacementFile file(realFileSystem());
  ASSERT_TRUE(file.create(target));
  std::string expected;
  const std::string longName(20000, 'n');
  for (int row = 0; row < 3000; ++row) {
    file.print<"(%3d) %.*s|\n">(row, 25, "Starfall Outpost BBS        ");
    expected += "(" +
                std::string(row < 10    ? "  "
                            : row < 100 ? " "
                                        : "") +
                std::to_string(row) + ") Starfall Outpost BBS     |\r\n";
    if (row == 1000) {
      file.print<"%s\n">(longName.c_str());  // longer than the whole buffer
      expected += longName + "\r\n";
    }
    if (row == 2000) {
      file.print<"100%%\n">();
      expected += "100%\r\n";
    }
  }
  ASSERT_TRUE(file.finish());
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readFile(target), expected);
}

TEST(ReplacementFile, DiscardedReplacementLeavesTheTargetAndNoTemporaryFile) {
  ScratchDirectory directory;
  std::string target = directory.file("KVSCORES.TXT");
  writeFile(target, "old contents");
  {
    ReplacementFile file(realFileSystem());
    ASSERT_TRUE(file.create(target));
    file.print<"%s">(std::string(100000, 'x').c_str());
  }
  EXPECT_EQ(readFile(target), "old contents");
  EXPECT_EQ(fileNames(directory.path()), std::vector<std::string>{"KVSCORES.TXT"});
}

TEST(ReplacementFile, ReadOnlyTargetsDirectoriesAndMissingDirectoriesAreRefused) {
  ScratchDirectory directory;
  std::string readOnly = directory.file("KVSCORES.TXT");
  writeFile(readOnly, "kept");
  ::chmod(readOnly.c_str(), 0444);
  ::mkdir(directory.file("KVSCORES.ANS").c_str(), 0755);
  ReplacementFile file(realFileSystem());
  EXPECT_FALSE(file.create(readOnly));
  EXPECT_FALSE(file.create(directory.file("KVSCORES.ANS")));
  EXPECT_FALSE(file.create(directory.file("MISSING/KVSCORES.TXT")));
  EXPECT_EQ(readFile(readOnly), "kept");
}

TEST(ReplacementFile, RestoreOriginalPutsThePreviousContentsBack) {
  ScratchDirectory directory;
  std::string kept = directory.file("KVSCORES.ANS");
  std::string fresh = directory.file("KVPLAYER.ANS");
  writeFile(kept, "previous");
  for (const std::string& target : {kept, fresh}) {
    ReplacementFile file(realFileSystem());
    ASSERT_TRUE(file.create(target));
    file.print<"new">();
    ASSERT_TRUE(file.finish());
    ASSERT_TRUE(file.holdOriginal());
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(target), "new");
    ASSERT_TRUE(file.restoreOriginal());
  }
  EXPECT_EQ(readFile(kept), "previous");
  EXPECT_EQ(fileNames(directory.path()), std::vector<std::string>{"KVSCORES.ANS"});
}

}  // namespace
}  // namespace kvscorer
