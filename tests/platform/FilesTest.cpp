/*
 * Checks file reading, lookup in another letter case, path pieces and above all the rules of
 * writeFileAtomic, on real files in a TempDir. Hard-linked files and files in a folder without
 * write bits must keep their inode, links are written through, and read-only files, link loops and
 * things that are not regular files are refused with a reason. The crash and concurrency tests
 * fork children that write, and the parent then judges the bytes they left. Children leave through
 * _exit, and changed modes, limits and signals are put back before the assertions that depend on
 * them can end a test.
 */
#include "platform/Files.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

using namespace klq;
using klq::test::ScopedEnv;
using klq::test::TempDir;

TEST(Files, AtomicWriteReplacesContentAndKeepsPermissions) {
  TempDir dir;
  // The old text is longer than the new one, so a write over it that forgot to cut the file would
  // leave "new" followed by the old tail.
  std::string p = dir.write("a.klq", "old content that is longer");
  ::chmod(p.c_str(), 0600);
  std::string err;
  ASSERT_TRUE(writeFileAtomic(p, "new", &err)) << err;
  EXPECT_EQ(dir.read("a.klq"), "new");
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  // 0600 is narrower than the mode a new file commonly gets, so a replacement that did not take
  // over the old mode would open the file to others.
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
  // Here the parent folder exists and is writable, so the refusal has to come from the target
  // being a folder.
  EXPECT_FALSE(writeFileAtomic(dir.file("sub"), "data", &err));
  EXPECT_EQ(dir.read("sub/keep.txt"), "k");
}

TEST(Files, ReadFileReportsMissingFileAndFolder) {
  TempDir dir;
  std::string err;
  EXPECT_FALSE(readFile(dir.file("nope"), &err));
  EXPECT_FALSE(err.empty());
  // On Linux a folder can be opened for reading and fails only at the read, so a successful open
  // is no proof of a file.
  EXPECT_FALSE(readFile(dir.path(), &err));
  // The length is given because the text holds a zero byte: built from the bare literal, the
  // string would end after "a". The five bytes must come back with the zero and the CR LF
  // untouched.
  dir.write("bin", std::string("a\0b\r\n", 5));
  EXPECT_EQ(*readFile(dir.file("bin")), std::string("a\0b\r\n", 5));
}

// Both the folder and the file name differ in case, so each part of the path has to be looked up.
// In the last case the folder alone would match, syntax to SYNTAX, yet no half-corrected path
// comes back.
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
  // The root keeps its slash; an empty result would turn an absolute path into a relative one when
  // joined again.
  EXPECT_EQ(dirName("/c.txt"), "/");
  EXPECT_EQ(baseName("/a/b/c.txt"), "c.txt");
  // joinPath adds a slash only where the folder does not already end in one, so both forms give
  // "/a/b".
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
  // /dev/zero has no end. The message shows that the kind of file decides here, not the limit of 1
  // MiB (1 << 20).
  EXPECT_FALSE(readFile("/dev/zero", &err, 1 << 20));
  EXPECT_EQ(err, "is not a regular file");
  // A link to a device is judged by what it leads to.
  ASSERT_EQ(::symlink("/dev/zero", dir.file("zero-link").c_str()), 0);
  EXPECT_FALSE(readFile(dir.file("zero-link"), &err));

  dir.write("big", std::string(2000, 'x'));
  EXPECT_FALSE(readFile(dir.file("big"), &err, 1000));
  EXPECT_EQ(err, "is larger than 1000 bytes");
  // The limit itself is still allowed: 2000 bytes pass under 2000 and were refused under 1000.
  EXPECT_EQ(readFile(dir.file("big"), &err, 2000)->size(), 2000u);
}

// ---- the write rule ----

namespace {
// Uses lstat, so a link is described as itself and not as its target; the S_ISLNK checks below
// rest on that. If the path is missing, the zeroed struct comes back and matches no file type.
struct stat statOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}
}  // namespace

// Root may open a file whatever its mode, and a rename needs write permission on the folder, not
// on the file. The refusal therefore has to come from looking at the mode bits.
TEST(FilesWriteRule, FileWithoutWriteBitsIsRefusedEvenForRoot) {
  TempDir dir;
  std::string p = dir.write("ro.klq", "keep");
  ::chmod(p.c_str(), 0444);
  std::string err;
  EXPECT_FALSE(writeFileAtomic(p, "new", &err));
  EXPECT_EQ(err, "is read-only");
  // writeRefusal gives the same reason without attempting a write.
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
  // Renaming a temporary over the FIFO would succeed and leave a regular file in its place, so the
  // type is checked as well as the error.
  EXPECT_TRUE(S_ISFIFO(statOf(fifo).st_mode));
  // Through a link as well.
  ASSERT_EQ(::symlink("/dev/null", dir.file("null-link").c_str()), 0);
  // Run as root, a replacement through this link would turn the system's /dev/null into an
  // ordinary file.
  EXPECT_FALSE(writeFileAtomic(dir.file("null-link"), "x", &err));
  EXPECT_TRUE(S_ISLNK(statOf(dir.file("null-link")).st_mode));
}

TEST(FilesWriteRule, LinkIsWrittenThroughAndStaysALink) {
  TempDir dir;
  dir.write("dotfiles/settings.reg", "old");
  // The link's text is relative, so it has to be resolved from the folder of the link, not from
  // the working directory.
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

// A rename would give the name a.klq a new inode and leave b.klq with the old text. Writing into
// the existing inode changes the file under both names.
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
  // The inode number tells the two ways of writing apart: it stays for a write in place and
  // changes when a new file is renamed over the old one.
  const ino_t before = statOf(p).st_ino;
  ::chmod(dir.file("ro-folder").c_str(), 0555);
  std::string err;
  // The result is stored and the folder made writable again before any ASSERT can return, since an
  // ordinary user could not delete the file from a 0555 folder during cleanup.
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
  // The second name forces the in-place way, where a failed write has already damaged the real
  // file and not just a temporary.
  ASSERT_EQ(::link(a.c_str(), dir.file("b.klq").c_str()), 0);
  // A file size limit makes the write fail half way, as a full disk would.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ kills the process. Ignored, it lets write() fail with EFBIG, an error the
  // code can handle.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Of the 1000 new bytes at most 100 fit, so the write fails after a start. The old content has
  // 15 bytes and still fits under the limit, so it can be put back while the limit holds.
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
  // chown takes plain numbers, so no such user or group has to exist. A new file made by root
  // would belong to root, which makes a forgotten owner visible.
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

// "self" leads to itself, while "a" and "b" lead to each other, so a check that only compares a
// link with its own target would miss the second loop.
TEST(FilesWriteRule, LinkLoopsAreRefusedAndStay) {
  TempDir dir;
  ASSERT_EQ(::symlink("self", dir.file("self").c_str()), 0);
  ASSERT_EQ(::symlink("b", dir.file("a").c_str()), 0);
  ASSERT_EQ(::symlink("a", dir.file("b").c_str()), 0);
  for (const char* name : {"self", "a", "b"}) {
    SCOPED_TRACE(name);
    std::string err;
    EXPECT_FALSE(writeFileAtomic(dir.file(name), "text", &err));
    EXPECT_NE(err.find("loop"), std::string::npos) << err;
    EXPECT_FALSE(writeRefusal(dir.file(name)).empty());
    // A loop must not be taken for a dangling link, whose target would be created; the links have
    // to survive the refusal.
    EXPECT_TRUE(S_ISLNK(statOf(dir.file(name)).st_mode));
  }
}

namespace {
// Sorted, because readdir promises no order. A folder that cannot be opened gives an empty list,
// so an empty result does not prove that the folder exists.
std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(FilesWriteRule, TemporariesOfKilledWritesGoAtTheNextWriteThere) {
  TempDir dir;
  dir.write("a.klq", "a");
  // Left by a killed write: nobody holds it.
  dir.write(".a.klq.Qw3rTy.klq-tmp", "half");
  // A write still running holds its temporary's lock.
  const std::string running = dir.write(".b.klq.AbCdEf.klq-tmp", "busy");
  // An flock lock belongs to the open file description, so it also stands against another open of
  // the same file in this process; no second process is needed to play the running write.
  int held = ::open(running.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Hidden files of the user are not temporaries of this program.
  dir.write(".a.klq.Qw3rTy", "mine");
  std::string err;
  // The target is c.klq, a name with no temporary of its own, so the clearing has to cover the
  // folder and not just leftovers of the same file.
  ASSERT_TRUE(writeFileAtomic(dir.file("c.klq"), "c", &err)) << err;
  ::close(held);
  EXPECT_EQ(entriesOf(dir.path()),
            (std::vector<std::string>{".a.klq.Qw3rTy", ".b.klq.AbCdEf.klq-tmp", "a.klq", "c.klq"}));
}

namespace {
// Step at which killAtStep ends the process; -1 matches none of the steps tried, which count up
// from 0.
int g_killAt = -1;
// SIGKILL cannot be caught, so no destructor or cleanup code runs, just as when the system kills
// the program.
void killAtStep(int step) {
  if (step == g_killAt) ::raise(SIGKILL);
}

std::string numberedLines(const char* word, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::string(word) + " line " + std::to_string(i) + "\r\n";
  return out;
}
}  // namespace

// A write killed at any step of an in-place write leaves the file whole, old or new,
// once the next start (or write) has looked at what was left.
TEST(FilesWriteRule, InPlaceWriteKilledAtAnyStepLeavesTheFileWhole) {
  TempDir dir;
  // The state folder is placed inside the test's own, so that records of unfinished writes do not
  // mix with those of the user.
  ScopedEnv state("XDG_STATE_HOME", dir.file("state"));
  const std::string oldText = numberedLines("old", 1000);      // ~17 KB
  const std::string newText = numberedLines("new", 250000);    // ~4.5 MB: several pieces
  const std::string a = dir.write("a.klq", oldText);
  ASSERT_EQ(::link(a.c_str(), dir.file("b.klq").c_str()), 0);  // written in place
  int cutSeen = 0, newSeen = 0;
  bool finished = false;
  // Each round restores the old text and kills a child one step later than before. Once the number
  // lies past the last step the child exits normally and the loop ends; 40 is only a bound against
  // running on.
  for (int step = 0; step < 40 && !finished; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    ASSERT_TRUE(writeFileAtomic(a, oldText));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The probe is set in the child alone, so the parent's own writes go through. _exit skips the
    // destructors, which would delete the folder the parent still uses.
    if (child == 0) {
      g_killAt = step;
      setInPlaceWriteProbe(&killAtStep);
      ::_exit(writeFileAtomic(a, newText) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      finished = true;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
    }
    const std::string before = dir.read("a.klq");
    // Neither text whole means that the kill left a half-written file; these rounds are the ones
    // that really test the recovery.
    if (before != oldText && before != newText) ++cutSeen;
    recoverInterruptedWrites();
    const std::string after = dir.read("a.klq");
    EXPECT_TRUE(after == oldText || after == newText) << after.size() << " bytes";
    // Both names must still show the same content, so the recovery may not replace one name by a
    // new file.
    EXPECT_EQ(dir.read("b.klq"), after);
    if (after == newText) ++newSeen;
    EXPECT_TRUE(entriesOf(interruptedWritesDir()).empty());
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(cutSeen, 3);  // the kills did land in the middle of the write
  EXPECT_GE(newSeen, 1);
}

// Writers of one hard-linked file at once: the file ends as one writer's whole output.
TEST(FilesWriteRule, ConcurrentInPlaceWritersTakeTurns) {
  TempDir dir;
  ScopedEnv state("XDG_STATE_HOME", dir.file("state"));
  const std::string a = dir.write("a.klq", "old");
  ASSERT_EQ(::link(a.c_str(), dir.file("b.klq").c_str()), 0);
  // The lengths differ widely, so a short text written over a long one, or two writers mixing,
  // matches none of the four.
  const std::vector<std::string> outputs = {numberedLines("first", 200000), numberedLines("second", 90000),
                                            numberedLines("third", 5000), numberedLines("fourth", 10)};
  for (int round = 0; round < 4; ++round) {
    std::vector<pid_t> children;
    // The children are all started before the first wait, so that their writes can overlap.
    for (const std::string& out : outputs) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) ::_exit(writeFileAtomic(a, out) ? 0 : 1);
      children.push_back(child);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string result = dir.read("a.klq");
    EXPECT_NE(std::find(outputs.begin(), outputs.end(), result), outputs.end())
        << "round " << round << ": " << result.size() << " bytes";
  }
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
  // The second call finds the folder already there and must return the same path without copying
  // the program's files again.
  EXPECT_EQ(writableDataDir(program), data);
  EXPECT_EQ(dir.read("data/klq-se/Bookmarks.ini"), "[mine]\r\n");
  ::chmod(program.c_str(), 0755);
  ::unsetenv("XDG_DATA_HOME");
}
