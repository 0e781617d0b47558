#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace klq;
using klq::test::TempDir;

TEST(Files, AtomicWriteReplacesContentAndKeepsPermissions) {
  TempDir dir;
  std::string p = dir.write("a.klq", "old content that is longer");
  ::chmod(p.c_str(), 0600);
  std::string err;
  ASSERT_TRUE(writeFileAtomic(p, "new", &err)) << err;
  EXPECT_EQ(dir.read("a.klq"), "new");
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Files, AtomicWriteFailureLeavesNoTraceAndSaysWhy) {
  TempDir dir;
  std::string err;
  // The target's folder does not exist: nothing can be written.
  EXPECT_FALSE(writeFileAtomic(dir.file("missing/x.klq"), "data", &err));
  EXPECT_FALSE(err.empty());
  // A folder cannot be replaced by a file; the folder stays as it was.
  dir.write("sub/keep.txt", "k");
  EXPECT_FALSE(writeFileAtomic(dir.file("sub"), "data", &err));
  EXPECT_EQ(dir.read("sub/keep.txt"), "k");
}

TEST(Files, ReadFileReportsMissingFileAndFolder) {
  TempDir dir;
  std::string err;
  EXPECT_FALSE(readFile(dir.file("nope"), &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(readFile(dir.path(), &err));
  dir.write("bin", std::string("a\0b\r\n", 5));
  EXPECT_EQ(*readFile(dir.file("bin")), std::string("a\0b\r\n", 5));
}

TEST(Files, ResolveCaseFindsEntriesWrittenInAnotherCase) {
  TempDir dir;
  dir.write("SYNTAX/Klq.Cfg", "x");
  EXPECT_EQ(resolveCase(dir.file("syntax/KLQ.CFG")), dir.file("SYNTAX/Klq.Cfg"));
  EXPECT_EQ(resolveCase(dir.file("SYNTAX/Klq.Cfg")), dir.file("SYNTAX/Klq.Cfg"));
  // Nothing matches: the path comes back unchanged.
  EXPECT_EQ(resolveCase(dir.file("syntax/none.cfg")), dir.file("syntax/none.cfg"));
}

TEST(Files, PathPieces) {
  EXPECT_EQ(toSlashes("Data\\H3sprite.lod"), "Data/H3sprite.lod");
  EXPECT_EQ(dirName("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(dirName("/c.txt"), "/");
  EXPECT_EQ(baseName("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(joinPath("/a", "b"), "/a/b");
}
