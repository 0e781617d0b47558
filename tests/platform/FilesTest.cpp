#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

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

// ---- the read rule ----

TEST(FilesReadRule, OnlyRegularFilesWithinTheLimitAreRead) {
  TempDir dir;
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string err;
  // A FIFO with no writer would block an ordinary open for ever.
  EXPECT_FALSE(readFile(fifo, &err));
  EXPECT_EQ(err, "is not a regular file");
  EXPECT_FALSE(readFile("/dev/zero", &err, 1 << 20));
  EXPECT_EQ(err, "is not a regular file");
  // A link to a device is judged by what it leads to.
  ASSERT_EQ(::symlink("/dev/zero", dir.file("zero-link").c_str()), 0);
  EXPECT_FALSE(readFile(dir.file("zero-link"), &err));

  dir.write("big", std::string(2000, 'x'));
  EXPECT_FALSE(readFile(dir.file("big"), &err, 1000));
  EXPECT_EQ(err, "is larger than 1000 bytes");
  EXPECT_EQ(readFile(dir.file("big"), &err, 2000)->size(), 2000u);
}

// ---- the write rule ----

namespace {
struct stat statOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}
}  // namespace

TEST(FilesWriteRule, FileWithoutWriteBitsIsRefusedEvenForRoot) {
  TempDir dir;
  std::string p = dir.write("ro.klq", "keep");
  ::chmod(p.c_str(), 0444);
  std::string err;
  EXPECT_FALSE(writeFileAtomic(p, "new", &err));
  EXPECT_EQ(err, "is read-only");
  EXPECT_EQ(writeRefusal(p), "is read-only");
  EXPECT_EQ(dir.read("ro.klq"), "keep");
  EXPECT_EQ(statOf(p).st_mode & 0777, 0444u);
}

TEST(FilesWriteRule, FifoAndDeviceAreNeverReplaced) {
  TempDir dir;
  std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string err;
  EXPECT_FALSE(writeFileAtomic(fifo, "x", &err));
  EXPECT_EQ(err, "is not a regular file");
  EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
  // Through a link as well.
  ASSERT_EQ(::symlink("/dev/null", dir.file("null-link").c_str()), 0);
  EXPECT_FALSE(writeFileAtomic(dir.file("null-link"), "x", &err));
  EXPECT_TRUE(S_ISLNK(statOf(dir.file("null-link")).st_mode));
}

TEST(FilesWriteRule, LinkIsWrittenThroughAndStaysALink) {
  TempDir dir;
  dir.write("dotfiles/settings.reg", "old");
  ASSERT_EQ(::symlink("dotfiles/settings.reg", dir.file("link.reg").c_str()), 0);
  // A chain of two links, the second one absolute.
  ASSERT_EQ(::symlink(dir.file("link.reg").c_str(), dir.file("link2.reg").c_str()), 0);
  std::string err;
  ASSERT_TRUE(writeFileAtomic(dir.file("link2.reg"), "new", &err)) << err;
  EXPECT_TRUE(S_ISLNK(statOf(dir.file("link.reg")).st_mode));
  EXPECT_TRUE(S_ISLNK(statOf(dir.file("link2.reg")).st_mode));
  EXPECT_EQ(dir.read("dotfiles/settings.reg"), "new");
  // A dangling link gets its target made.
  ASSERT_EQ(::symlink("made.txt", dir.file("dangling").c_str()), 0);
  ASSERT_TRUE(writeFileAtomic(dir.file("dangling"), "made", &err)) << err;
  EXPECT_TRUE(S_ISLNK(statOf(dir.file("dangling")).st_mode));
  EXPECT_EQ(dir.read("made.txt"), "made");
}

TEST(FilesWriteRule, HardLinkedFileIsWrittenInPlace) {
  TempDir dir;
  std::string a = dir.write("a.klq", "old old old");
  ASSERT_EQ(::link(a.c_str(), dir.file("b.klq").c_str()), 0);
  std::string err;
  ASSERT_TRUE(writeFileAtomic(a, "new", &err)) << err;
  EXPECT_EQ(dir.read("b.klq"), "new");
  EXPECT_EQ(statOf(a).st_ino, statOf(dir.file("b.klq")).st_ino);
}

TEST(FilesWriteRule, WritableFileInFolderWithoutWriteBitsIsWrittenInPlace) {
  TempDir dir;
  std::string p = dir.write("ro-folder/a.klq", "old");
  ::chmod(p.c_str(), 0640);
  const ino_t before = statOf(p).st_ino;
  ::chmod(dir.file("ro-folder").c_str(), 0555);
  std::string err;
  bool ok = writeFileAtomic(p, "new content", &err);
  ::chmod(dir.file("ro-folder").c_str(), 0755);
  ASSERT_TRUE(ok) << err;
  EXPECT_EQ(dir.read("ro-folder/a.klq"), "new content");
  EXPECT_EQ(statOf(p).st_ino, before);
  EXPECT_EQ(statOf(p).st_mode & 0777, 0640u);
  // A new file cannot be made there.
  ::chmod(dir.file("ro-folder").c_str(), 0555);
  EXPECT_FALSE(writeFileAtomic(dir.file("ro-folder/new.klq"), "x", &err));
  ::chmod(dir.file("ro-folder").c_str(), 0755);
  EXPECT_FALSE(pathExists(dir.file("ro-folder/new.klq")));
}

TEST(FilesWriteRule, FailedInPlaceWritePutsTheOldContentBack) {
  TempDir dir;
  std::string a = dir.write("a.klq", "the old content");
  ASSERT_EQ(::link(a.c_str(), dir.file("b.klq").c_str()), 0);
  // A file size limit makes the write fail half way, as a full disk would.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string err;
  bool ok = writeFileAtomic(a, std::string(1000, 'n'), &err);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(dir.read("a.klq"), "the old content");
}

TEST(FilesWriteRule, OwnerGroupAndModeAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
  TempDir dir;
  std::string p = dir.write("owned.klq", "old");
  ASSERT_EQ(::chown(p.c_str(), 4321, 4322), 0);
  ::chmod(p.c_str(), 0664);
  std::string err;
  ASSERT_TRUE(writeFileAtomic(p, "new", &err)) << err;
  struct stat st = statOf(p);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_EQ(dir.read("owned.klq"), "new");
}

// ---- the program's writable files ----

TEST(FilesDataFolder, AnInstalledProgramKeepsItsWritableFilesInTheUsersDataFolder) {
  TempDir dir;
  dir.write("program/Bookmarks.ini", "[x]\r\n");
  dir.write("program/InsList.INI", "[Items]\r\n0=a\r\n");
  dir.write("program/Scripts/sample.klq", "XJQE\r");
  const std::string program = dir.file("program");
  ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  // A writable program folder keeps them.
  EXPECT_EQ(writableDataDir(program), program);
  EXPECT_FALSE(pathExists(dir.file("data")));

  ::chmod(program.c_str(), 0555);
  const std::string data = writableDataDir(program);
  EXPECT_EQ(data, dir.file("data/klq-se"));
  EXPECT_EQ(dir.read("data/klq-se/Bookmarks.ini"), "[x]\r\n");
  EXPECT_EQ(dir.read("data/klq-se/InsList.INI"), "[Items]\r\n0=a\r\n");
  EXPECT_EQ(dir.read("data/klq-se/Scripts/sample.klq"), "XJQE\r");
  // Seeded once: the user's copies are never overwritten.
  dir.write("data/klq-se/Bookmarks.ini", "[mine]\r\n");
  EXPECT_EQ(writableDataDir(program), data);
  EXPECT_EQ(dir.read("data/klq-se/Bookmarks.ini"), "[mine]\r\n");
  ::chmod(program.c_str(), 0755);
  ::unsetenv("XDG_DATA_HOME");
}
