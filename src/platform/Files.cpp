/*
 * Reads and writes whole files so that a failed or killed write does not leave a half-written
 * document behind. A write first repairs what earlier killed writes left, follows links to the
 * real target and picks a way: a temporary file renamed over the target, or writing in place with
 * the old content kept on disk meanwhile. File locks tell a running write's helper files from
 * abandoned ones, which later calls clean up or restore from. The rest finds the user's folders,
 * seeds them from the program folder, collects problem messages and resolves paths regardless of
 * letter case.
 */
#include "platform/Files.h"

#include "platform/Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace klq {

// stat() follows links, so a link whose target is gone counts as absent.
bool pathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

constexpr char kTempSuffix[] = ".klq-tmp";

std::string sizeText(std::uint64_t limit) {
  if (limit % (1 << 20) == 0) return std::to_string(limit >> 20) + " MB";
  return std::to_string(limit) + " bytes";
}

// Reads from fd until its end or past `limit`.
bool readAll(int fd, std::string& data, std::uint64_t limit, std::string* error) {
  // Appends to data in pieces of up to 64 KB. The limit is tested before each append, so data
  // never grows past it, and a file of exactly the limit is accepted. After a failure data holds
  // what was read so far.
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    if (data.size() + static_cast<std::uint64_t>(n) > limit) {
      if (error) *error = "is larger than " + sizeText(limit);
      return false;
    }
    data.append(buf, static_cast<size_t>(n));
  }
}

// pwrite() may write less than asked, so the loop goes on from where it stopped. It leaves the
// descriptor's own offset alone.
bool writeAllAt(int fd, const char* data, size_t size, off_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int openRegularFile(const std::string& path, std::string* error) {
  // O_NONBLOCK keeps the open from hanging on a named pipe without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The type is tested on the descriptor, so it is
  // that of the very file that will be read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
    ::close(fd);
    return -1;
  }
  // Back to ordinary reads (the flag only mattered for the open).
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> readFile(const std::string& path, std::string* error, std::uint64_t limit,
                                    std::size_t spare) {
  int fd = openRegularFile(path, error);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::string data;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    // Refuses early by the reported size. readAll() still applies the limit, because the file can
    // grow while it is read and some files report a size of 0.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
      ::close(fd);
      if (error) *error = "is larger than " + sizeText(limit);
      return std::nullopt;
    }
    // The spare bytes are capacity only, room for the caller to append without a reallocation.
    data.reserve(static_cast<size_t>(st.st_size) + spare);
  }
  bool ok = readAll(fd, data, limit, error);
  ::close(fd);
  if (!ok) return std::nullopt;
  return data;
}

std::optional<std::string> readStandardInput(std::string* error, std::uint64_t limit) {
  std::string data;
  if (!readAll(STDIN_FILENO, data, limit, error)) {
    if (error) *error = "standard input " + *error;
    return std::nullopt;
  }
  return data;
}

// Follows a chain of links by hand, so that a link to a file that does not exist yet still gives
// the path where it is to be made. After 40 hops the result is still a link, which isLinkLoop()
// recognises.
std::string linkTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // Some links, such as those under /proc, report a size of 0; 255 stands in for them.
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return current;
    std::string next(buf.data(), static_cast<size_t>(n));
    if (next.empty()) return current;
    // A relative target counts from the link's own folder: /a/b/link pointing to ../c gives
    // /a/b/../c.
    if (next[0] != '/') {
      std::string dir = dirName(current);
      next = joinPath(dir.empty() ? "." : dir, next);
    }
    current = next;
  }
  return current;
}

namespace {

// What the rule makes of an existing target: refused (with the reason), replaced by
// rename, or written in place.
enum class WriteWay { Refused, Replace, InPlace };

// A null st means that the target does not exist yet. The reason is filled in only for Refused.
// The folder is looked at first, because both a new file and a rename depend on it.
WriteWay chooseWay(const std::string& target, const struct stat* st, std::string& why) {
  std::string dir = dirName(target);
  if (dir.empty()) dir = ".";
  struct stat dst;
  if (::stat(dir.c_str(), &dst) != 0) {
    why = std::strerror(errno);
    return WriteWay::Refused;
  }
  if (!S_ISDIR(dst.st_mode)) {
    why = std::strerror(ENOTDIR);
    return WriteWay::Refused;
  }
  // A folder without write permission (by its bits, so that root is treated alike)
  // cannot take the temporary file or the rename.
  const bool folderWritable = (dst.st_mode & 0222) != 0 && ::access(dir.c_str(), W_OK | X_OK) == 0;
  if (!st) {
    if (!folderWritable) {
      why = std::strerror(EACCES);
      return WriteWay::Refused;
    }
    return WriteWay::Replace;
  }
  if (S_ISDIR(st->st_mode)) {
    why = "is a folder";
    return WriteWay::Refused;
  }
  if (!S_ISREG(st->st_mode)) {
    why = "is not a regular file";
    return WriteWay::Refused;
  }
  // Tested by the bits as well as by access(), since access() lets root write to a read-only file.
  if ((st->st_mode & 0222) == 0) {
    why = "is read-only";
    return WriteWay::Refused;
  }
  if (::access(target.c_str(), W_OK) != 0) {
    why = std::strerror(errno);
    return WriteWay::Refused;
  }
  // A rename would put a new file under this name only and leave the other hard links with the old
  // content.
  if (!folderWritable || st->st_nlink > 1) return WriteWay::InPlace;
  // Only root can give a new file another owner.
  if (st->st_uid != ::geteuid() && ::geteuid() != 0) return WriteWay::InPlace;
  return WriteWay::Replace;
}

// Called by writeInPlace() with a rising step number, so that a test can stop a write at a known
// point. Null means no calls.
void (*g_inPlaceProbe)(int) = nullptr;
void probe(int step) {
  if (g_inPlaceProbe) g_inPlaceProbe(step);
}

// Without waiting, a lock held elsewhere gives false at once. The lock belongs to the open file,
// so closing the descriptor gives it up.
bool lockExclusive(int fd, bool wait) {
  while (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool readAllAt(int fd, std::string& out, std::uint64_t limit, std::string* error) {
  out.clear();
  // readAll() reads from the current offset, so a descriptor used before has to be rewound.
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return readAll(fd, out, limit, error);
}

// The truncation cuts off the tail of a longer old content. True means that the bytes have also
// been flushed with fsync.
bool syncedWrite(int fd, std::string_view bytes) {
  return writeAllAt(fd, bytes.data(), bytes.size(), 0) &&
         ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// Stored in kept copies on disk and compared there with the target's content. If the formula
// changed, copies made earlier would no longer match, and a finished write would be taken for a
// broken one.
std::uint64_t contentHash(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

constexpr char kKeptSuffix[] = ".klq-old";
constexpr char kKeptMagic[] = "klq in-place write 1\n";

// A file made with mkstemps from `tmpl` (ending "XXXXXX" + suffix), opened and locked
// for this process. A cleaner in another process may take a file in the moment between
// its making and its lock: then it is gone (no links) and another name is tried.
int makeLockedFile(const std::string& tmpl, int suffixLength, std::string& made) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    // A fresh copy of the template for each attempt, because mkostemps() overwrites the X
    // characters with the name it chose.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemps(name.data(), suffixLength, O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (lockExclusive(fd, true) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      made = name.data();
      return fd;
    }
    ::close(fd);
  }
  // Callers report strerror(errno), so giving up after eight attempts has to leave a meaningful
  // value.
  errno = EAGAIN;
  return -1;
}

// Opens a file that some writer left behind when no process holds its lock any more:
// the descriptor (locked) when it is still the file at `path`, else -1.
int takeAbandoned(const std::string& path) {
  // O_NOFOLLOW refuses a link planted under the name, and the lock below is tried without waiting,
  // so a running writer's file is left alone.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat held, now;
  // Between the open and the lock the name may have been removed or given to another file. Only
  // equal device and inode numbers show that the path still leads to the locked file.
  if (!lockExclusive(fd, false) || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) ||
      ::lstat(path.c_str(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Removes the temporary files of writes in `dir` that were killed before they ended.
void removeAbandonedTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  // Names are collected first, so that the folder is not changed while it is being read.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > 1 && name[0] == '.' && endsWith(name, kTempSuffix)) names.push_back(name);
  }
  ::closedir(d);
  for (const std::string& name : names) {
    const std::string path = joinPath(dir, name);
    // The file is unlinked while its lock is held. A writer waiting for that lock in
    // makeLockedFile() then sees a link count of 0 and tries another name.
    int fd = takeAbandoned(path);
    if (fd < 0) continue;
    ::unlink(path.c_str());
    ::close(fd);
  }
}

// The kept copy of an in-place write: a header, the target's path and its old content.
struct KeptCopy {
  // Device and inode identify the file being written, and newSize with newHash tell whether its
  // write was completed. contentAt is set by parsing: the offset at which the old content starts.
  std::uint64_t dev = 0, ino = 0, oldSize = 0, newSize = 0, newHash = 0;
  std::string target;
  std::size_t contentAt = 0;
};

// The path's length comes before the path, so a name with a line break in it is still read back
// whole. For /tmp/a.q the number line ends in 8, the path follows, and the old content starts
// after one more line break.
std::string keptHeader(const KeptCopy& k) {
  return std::string(kKeptMagic) + std::to_string(k.dev) + " " + std::to_string(k.ino) + " " +
         std::to_string(k.oldSize) + " " + std::to_string(k.newSize) + " " + std::to_string(k.newHash) +
         " " + std::to_string(k.target.size()) + "\n" + k.target + "\n";
}

bool parseKept(const std::string& bytes, KeptCopy& k) {
  const std::size_t magic = sizeof kKeptMagic - 1;
  if (bytes.compare(0, magic, kKeptMagic) != 0) return false;
  const std::size_t eol = bytes.find('\n', magic);
  if (eol == std::string::npos) return false;
  unsigned long long f[6];
  if (std::sscanf(bytes.substr(magic, eol - magic).c_str(), "%llu %llu %llu %llu %llu %llu", &f[0], &f[1], &f[2],
                  &f[3], &f[4], &f[5]) != 6)
    return false;
  k.dev = f[0], k.ino = f[1], k.oldSize = f[2], k.newSize = f[3], k.newHash = f[4];
  const std::size_t pathLength = f[5];
  // Checked before the path is cut out, so a damaged length cannot lead past the end of the bytes.
  if (bytes.size() < eol + 1 + pathLength + 1) return false;
  k.target = bytes.substr(eol + 1, pathLength);
  k.contentAt = eol + 1 + pathLength + 1;
  // A copy cut short was never complete, so its write never began.
  return bytes.size() - k.contentAt == k.oldSize;
}

// Puts the old content back when the target is still the file that was being written
// and does not hold the whole new content.
bool restoreKept(const std::string& keptBytes) {
  KeptCopy k;
  if (!parseKept(keptBytes, k)) return false;
  int fd = ::open(k.target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  bool restored = false;
  struct stat st;
  std::string now;
  // The same path is not enough: a file put there since has another inode and is left alone. The
  // lock waits for a running writer, so the content compared is not in the middle of a change.
  // Matching size and hash mean that the write had finished and there is nothing to undo.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_dev) == k.dev &&
      std::uint64_t(st.st_ino) == k.ino && lockExclusive(fd, true) &&
      readAllAt(fd, now, kDocumentFileLimit, nullptr) &&
      !(now.size() == k.newSize && contentHash(now) == k.newHash)) {
    restored = syncedWrite(fd, std::string_view(keptBytes).substr(k.contentAt));
  }
  ::close(fd);
  return restored;
}

// The old content is kept on disk first and put back when the write fails half way.
bool writeInPlace(const std::string& target, const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The caller has already followed the links, so O_NOFOLLOW only fails if the target has become a
  // link since.
  int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("is not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Writers of the same file take turns: each one's output lands whole.
  std::string old, why;
  if (!lockExclusive(fd, true) || !readAllAt(fd, old, kDocumentFileLimit, &why)) {
    // readAllAt() gives its own reason; an empty one means that the lock failed and errno holds
    // the cause.
    if (why.empty()) why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  probe(0);

  const std::string keptDir = interruptedWritesDir();
  std::string kept;
  int keptFd = -1;
  // The folder is made private, because the copies in it hold the content of the user's files. If
  // it cannot be made, keptFd stays -1 and takes the same error path as a failed file.
  if (makeFolderTree(keptDir, true))
    keptFd = makeLockedFile(joinPath(keptDir, "XXXXXX") + kKeptSuffix, int(sizeof kKeptSuffix - 1), kept);
  if (keptFd < 0) {
    why = std::strerror(errno);
    ::close(fd);
    return fail("the old content cannot be kept in " + keptDir + " while the file is written (" + why + ")");
  }
  KeptCopy k;
  k.dev = st.st_dev, k.ino = st.st_ino, k.oldSize = old.size(), k.newSize = bytes.size();
  k.newHash = contentHash(bytes);
  k.target = target;
  const std::string header = keptHeader(k);
  // Unlinks before it closes, so the copy is never visible without its lock, and no recovery takes
  // it for abandoned.
  auto dropKept = [&] {
    ::unlink(kept.c_str());
    ::close(keptFd);
  };
  // The whole copy must be written and flushed before the first byte of the target changes, else a
  // crash could leave neither the old nor the new content complete.
  if (!writeAllAt(keptFd, header.data(), header.size(), 0) ||
      !writeAllAt(keptFd, old.data(), old.size(), static_cast<off_t>(header.size())) || ::fsync(keptFd) != 0) {
    why = std::strerror(errno);
    dropKept();
    ::close(fd);
    return fail("the old content cannot be kept in " + keptDir + " while the file is written (" + why + ")");
  }
  probe(1);

  // In pieces, so that a test can stop the write between them.
  constexpr std::size_t kPiece = std::size_t(1) << 20;
  // The steps for 2.5 MB of content: pieces at 0, 1 and 2 MB report 2, 3 and 4, the truncation 5,
  // the flush 6 and the removal of the copy 7.
  bool ok = true;
  int step = 2;
  for (std::size_t at = 0; ok && at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    ok = writeAllAt(fd, bytes.data() + at, n, static_cast<off_t>(at));
    if (ok) probe(step++);
  }
  ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  if (ok) probe(step++);
  ok = ok && ::fsync(fd) == 0;
  // The copy may go only now, after fsync() has confirmed the new content.
  if (ok) {
    probe(step++);
    dropKept();
    probe(step++);
    if (::close(fd) != 0) return fail(std::strerror(errno));
    return true;
  }
  // Saved first, because putting the old content back makes calls that can overwrite errno.
  why = std::strerror(errno);
  if (syncedWrite(fd, old)) dropKept();  // else the kept copy puts it back later
  else ::close(keptFd);
  ::close(fd);
  return fail(why);
}

// OwnerLost means that a new file could not be given the target's owner or group; the caller then
// writes in place, which keeps both.
enum class ReplaceResult { Done, Failed, OwnerLost };

ReplaceResult replaceByRename(const std::string& target, const ByteProducer& produce,
                              const struct stat* st, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return ReplaceResult::Failed;
  };
  std::string dir = dirName(target);
  if (dir.empty()) dir = ".";
  removeAbandonedTemporaries(dir);
  std::string tmp;
  // The temporary file lies in the target's own folder, because a rename is atomic only within one
  // file system. For a.q it is named like .a.q.Ab3dE9.klq-tmp, the pattern that
  // removeAbandonedTemporaries() looks for.
  int fd = makeLockedFile(joinPath(dir, "." + baseName(target) + ".XXXXXX") + kTempSuffix,
                          int(sizeof kTempSuffix - 1), tmp);
  if (fd < 0) return fail(std::strerror(errno));
  auto drop = [&](const std::string& why) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(why);
  };

  mode_t mode;
  if (st) {
    // Takes over all permission bits, with set-id and sticky. They are applied only after the
    // content is written, since a change of owner or a write can clear the set-id bits.
    mode = st->st_mode & 07777;
    struct stat tst;
    if (::fstat(fd, &tst) != 0) return drop(std::strerror(errno));
    if ((tst.st_uid != st->st_uid || tst.st_gid != st->st_gid) && ::fchown(fd, st->st_uid, st->st_gid) != 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return ReplaceResult::OwnerLost;
    }
  } else {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a
    // new file the mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  off_t at = 0;
  std::string sinkError;
  // The producer hands over its content in pieces, each written behind the last. sinkError takes
  // either the write's errno text or a reason the producer sets itself; if both leave it empty, a
  // general message is used.
  const bool produced = produce([&](std::string_view piece) {
    if (!writeAllAt(fd, piece.data(), piece.size(), at)) {
      sinkError = std::strerror(errno);
      return false;
    }
    at += static_cast<off_t>(piece.size());
    return true;
  }, &sinkError);
  if (!produced) return drop(sinkError.empty() ? std::string("the content could not be made") : sinkError);
  // Flushed before the rename, so that after a crash the target's name does not lead to content
  // that never reached the disk.
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return drop(std::strerror(errno));
  // Renamed while still locked, so that no cleaner takes it for abandoned.
  if (::rename(tmp.c_str(), target.c_str()) != 0) return drop(std::strerror(errno));
  if (::close(fd) != 0) return fail(std::strerror(errno));
  return ReplaceResult::Done;
}

}  // namespace

namespace {

// A chain of links that never ends in a file (a link to itself, a loop) is no target:
// writing through would replace the last link of the chain with a file.
bool isLinkLoop(const std::string& target) {
  // linkTarget() stops at anything that is no link, so a link as its result means that it ran out
  // of hops or could not read the link.
  struct stat st;
  return ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

constexpr char kLinkLoop[] = "is a symbolic link that leads round in a loop";

}  // namespace

// Makes the same decision as writeFileAtomic() without writing anything; an empty string means
// that no obstacle was found. A later write can still fail, for example on a full disk.
std::string writeRefusal(const std::string& path) {
  const std::string target = linkTarget(path);
  if (isLinkLoop(target)) return kLinkLoop;
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  std::string why;
  return chooseWay(target, exists ? &st : nullptr, why) == WriteWay::Refused ? why : std::string();
}

bool writeFileAtomic(const std::string& path, const ByteProducer& produce, std::string* error) {
  // Runs before the target is examined, so an earlier write that was cut short is undone first and
  // its kept copy cannot be applied over the new content later.
  recoverInterruptedWrites();
  const std::string target = linkTarget(path);
  if (isLinkLoop(target)) {
    if (error) *error = kLinkLoop;
    return false;
  }
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  std::string why;
  WriteWay way = chooseWay(target, exists ? &st : nullptr, why);
  if (way == WriteWay::Refused) {
    if (error) *error = why;
    return false;
  }
  if (way == WriteWay::Replace) {
    switch (replaceByRename(target, produce, exists ? &st : nullptr, error)) {
      case ReplaceResult::Done: return true;
      case ReplaceResult::Failed: return false;
      // The owner is tried before any content is made, so the producer has not run yet and the
      // call below is its first.
      case ReplaceResult::OwnerLost: break;
    }
  }
  // In place: the whole content is needed before the old one is touched.
  std::string bytes, produceError;
  if (!produce([&](std::string_view piece) {
        bytes.append(piece);
        return true;
      }, &produceError)) {
    if (error) *error = produceError.empty() ? std::string("the content could not be made") : produceError;
    return false;
  }
  return writeInPlace(target, bytes, error);
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
  return writeFileAtomic(path, [&bytes](const ByteSink& sink, std::string*) { return sink(bytes); }, error);
}

// Root passes access() even on a folder of mode 0555, so the write bits are tested as well, as in
// chooseWay().
bool folderWritable(const std::string& dir) {
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0222) != 0 &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

namespace {

std::string xdgFolder(const char* variable, const char* fallback) {
  const char* xdg = std::getenv(variable);
  std::string base;
  // Only an absolute value counts; a relative or empty one falls back to HOME. With HOME=/home/u
  // the data folder is /home/u/.local/share/klq-se, and without HOME it lies below the current
  // folder.
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + fallback;
  }
  return joinPath(base, "klq-se");
}

}  // namespace

std::string userDataDir() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }
std::string userStateDir() { return xdgFolder("XDG_STATE_HOME", "/.local/state"); }
std::string interruptedWritesDir() { return joinPath(userStateDir(), "interrupted-writes"); }

// Makes the parents first. The recursion ends at an existing folder or at the empty name that
// dirName() gives for "a". The mode applies to folders made here, not to existing ones.
bool makeFolderTree(const std::string& dir, bool privateMode) {
  if (dir.empty() || isDirectory(dir)) return true;
  if (!makeFolderTree(dirName(dir), privateMode)) return false;
  // EEXIST is accepted because another process may have made the folder since the test above.
  return ::mkdir(dir.c_str(), privateMode ? 0700 : 0755) == 0 || errno == EEXIST;
}

void setInPlaceWriteProbe(void (*p)(int step)) { g_inPlaceProbe = p; }

// Gives the number of files whose old content was put back. Copies of finished writes and
// unreadable ones are removed without being counted.
int recoverInterruptedWrites() {
  const std::string dir = interruptedWritesDir();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (endsWith(name, kKeptSuffix)) names.push_back(name);
  }
  ::closedir(d);
  int restored = 0;
  for (const std::string& name : names) {
    const std::string path = joinPath(dir, name);
    int fd = takeAbandoned(path);  // a running write holds its copy's lock
    if (fd < 0) continue;
    std::string bytes;
    // The extra megabyte leaves room for the header and the path, so that a document of the full
    // allowed size can still be restored.
    if (readAllAt(fd, bytes, kDocumentFileLimit + (std::uint64_t(1) << 20), nullptr) && restoreKept(bytes))
      ++restored;
    ::unlink(path.c_str());
    ::close(fd);
  }
  return restored;
}

namespace {

// Copies a regular file unless the target exists.
void seedCopy(const std::string& from, const std::string& to) {
  // What the user already has is never overwritten. A failed read or write is passed over, and the
  // file is then just not seeded.
  if (pathExists(to)) return;
  std::optional<std::string> bytes = readFile(from, nullptr, kDocumentFileLimit);
  if (bytes) writeFileAtomic(to, *bytes);
}

}  // namespace

std::string writableDataDir(const std::string& programDir) {
  // A program folder that is missing is made where it is asked for, as always.
  if (!isDirectory(programDir) || folderWritable(programDir)) return programDir;
  const std::string data = userDataDir();
  // Must be asked before makeFolderTree() makes the folder, or it would never be true.
  const bool fresh = !isDirectory(data);
  if (!makeFolderTree(data)) return programDir;  // nowhere better: fail where it always did
  for (const char* name : {"Bookmarks.ini", "InsList.INI"}) {
    // The program folder may spell the name in another case; the copy gets the spelling from the
    // list.
    const std::string from = resolveCase(joinPath(programDir, name));
    if (pathExists(from)) seedCopy(from, joinPath(data, name));
  }
  const std::string scripts = joinPath(data, "Scripts");
  // Scripts are copied only when the folder is new, so one that the user deleted does not come
  // back. The two files above are copied whenever they are missing.
  if (fresh || !isDirectory(scripts)) {
    ::mkdir(scripts.c_str(), 0755);
    const std::string ownScripts = resolveCase(joinPath(programDir, "Scripts"));
    if (DIR* d = ::opendir(ownScripts.c_str())) {
      while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string from = joinPath(ownScripts, name);
        struct stat st;
        if (::stat(from.c_str(), &st) == 0 && S_ISREG(st.st_mode)) seedCopy(from, joinPath(scripts, name));
      }
      ::closedir(d);
    }
  }
  return data;
}


namespace {
// Guards both collections below, since problems can be noted from several threads.
std::mutex problemMutex;
std::set<std::string> problemsSeen;
std::vector<std::string> problemsPending;
}  // namespace

void noteFileProblem(const std::string& text) {
  std::lock_guard<std::mutex> guard(problemMutex);
  // A text is remembered for the life of the process, so the same problem is not reported again
  // even after takeFileProblems() has emptied the pending list.
  if (!problemsSeen.insert(text).second) return;
  std::cerr << "klq: " << text << '\n';
  problemsPending.push_back(text);
}

std::vector<std::string> takeFileProblems() {
  std::lock_guard<std::mutex> guard(problemMutex);
  return std::exchange(problemsPending, {});
}

FileLock::FileLock(const std::string& file) {
  // The lock sits on a companion file, because a write by rename gives the file itself a new
  // inode, and a lock on the old one would no longer keep others out. The companion is left in
  // place. If it cannot be opened, fd_ stays negative and no lock is held.
  fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

std::string toSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// "a" gives an empty string, "/a" gives "/" and "/a/b" gives "/a". Callers that need a folder to
// open turn the empty string into ".".
std::string dirName(const std::string& path) {
  size_t p = path.rfind('/');
  if (p == std::string::npos) return "";
  if (p == 0) return "/";
  return path.substr(0, p);
}

std::string baseName(const std::string& path) {
  size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

static std::optional<std::string> findEntryIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  // Takes the first match in the folder's own order, so among names that differ only in case the
  // choice is not fixed.
  while (dirent* e = ::readdir(d)) {
    if (equalsIgnoreCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// An exact match wins; otherwise the path is rebuilt part by part: data/SCRIPTS/x.q can become
// Data/Scripts/X.q. If one part has no match at all, the path comes back unchanged, so a file yet
// to be made keeps the spelling asked for.
std::string resolveCase(const std::string& path) {
  if (path.empty() || pathExists(path)) return path;
  std::string out;
  size_t i = 0;
  if (path[0] == '/') {
    out = "/";
    i = 1;
  }
  // After the last part i is one past the size, which ends the loop. Empty parts from a double or
  // trailing slash are skipped, so they are missing from a rebuilt path.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    if (!comp.empty()) {
      std::string candidate = out.empty() ? comp : joinPath(out, comp);
      // An exactly spelled part is preferred over a folder search, so a sibling that differs only
      // in case is not picked by mistake.
      if (comp == "." || comp == ".." || pathExists(candidate)) {
        out = candidate;
      } else {
        auto entry = findEntryIgnoringCase(out.empty() ? "." : out, comp);
        if (!entry) return path;
        out = out.empty() ? *entry : joinPath(out, *entry);
      }
    }
    i = j + 1;
  }
  return out;
}

}  // namespace klq
