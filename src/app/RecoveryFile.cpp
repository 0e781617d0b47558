/*
 * Stores one unsaved document as a copy file guarded by a lock file, and finds the copies whose
 * programs are gone. RecoverySlot makes the lock file at its first write and holds the flock
 * through an open descriptor; the kernel drops it when the process ends, however that happens, and
 * the copy then counts as left over. leftoverCopies tries the lock of each copy and hands the
 * locks it gets to LeftoverCopy objects. Both sides derive one file name from the other, so the
 * suffixes must stay in step.
 */
#include "app/RecoveryFile.h"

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
#include <utility>

#include "platform/Files.h"

namespace klq::app {

namespace {

constexpr char kMagic[] = "klq-se recovery copy 1\n";
constexpr char kCopySuffix[] = ".klq-recovery";

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// `copy` must end with kCopySuffix: "a1.klq-recovery" gives "a1.lock". The - 1 leaves out the
// array's closing NUL.
std::string lockOf(const std::string& copy) {
  return copy.substr(0, copy.size() - (sizeof kCopySuffix - 1)) + ".lock";
}

bool tryLock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

std::string recoveryBytes(const RecoveryRecord& r) {
  std::string out = kMagic;
  // Sizes count bytes, so the path and the text may hold newlines themselves: path "a.klq" with
  // text "hi" gives "script 5 2", newline, "a.klq", newline, "hi".
  out += std::string(r.libraryItem ? "item" : "script") + " " + std::to_string(r.path.size()) + " " +
         std::to_string(r.text.size()) + "\n";
  out += r.path;
  out += '\n';
  out += r.text;
  return out;
}

std::optional<RecoveryRecord> parseRecovery(std::string_view bytes) {
  const std::size_t magic = sizeof kMagic - 1;
  if (bytes.substr(0, magic) != kMagic) return std::nullopt;
  const std::size_t eol = bytes.find('\n', magic);
  if (eol == std::string_view::npos) return std::nullopt;
  char kind[8] = {};
  unsigned long long pathSize = 0, textSize = 0;
  const std::string head(bytes.substr(magic, eol - magic));
  if (std::sscanf(head.c_str(), "%7s %llu %llu", kind, &pathSize, &textSize) != 3) return std::nullopt;
  if (std::strcmp(kind, "item") != 0 && std::strcmp(kind, "script") != 0) return std::nullopt;
  const std::size_t at = eol + 1;
  if (bytes.size() - at != pathSize + 1 + textSize || bytes[at + pathSize] != '\n') return std::nullopt;
  RecoveryRecord r;
  r.libraryItem = std::strcmp(kind, "item") == 0;
  r.path = std::string(bytes.substr(at, pathSize));
  r.text = std::string(bytes.substr(at + pathSize + 1));
  return r;
}

std::string recoveryDir() { return joinPath(userStateDir(), "recovery"); }

RecoverySlot::~RecoverySlot() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool RecoverySlot::write(const RecoveryRecord& record, std::string* error) {
  if (lockFd_ < 0) {
    const std::string dir = recoveryDir();
    if (!makeFolderTree(dir, true)) {
      if (error) *error = std::string("cannot make ") + dir + ": " + std::strerror(errno);
      return false;
    }
    std::string tmpl = joinPath(dir, "XXXXXX.lock");
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // The buffer is writable because mkostemps puts the chosen name into it; 5 is the length of
    // ".lock", kept after the replaced X's.
    const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd < 0 || !tryLock(fd)) {
      if (error) *error = std::strerror(errno);
      if (fd >= 0) ::close(fd);
      return false;
    }
    // Set only once the lock is held, so lockFd_ >= 0 also means that both names are known.
    lockFd_ = fd;
    lock_ = name.data();
    copy_ = lock_.substr(0, lock_.size() - 5) + kCopySuffix;
  }
  return writeFileAtomic(copy_, recoveryBytes(record), error);
}

// The copy goes first, while the lock is still held: the other way round, a scan could create a
// new lock file for the copy and offer it. The next write starts a new pair.
void RecoverySlot::remove() {
  if (lockFd_ < 0) return;
  ::unlink(copy_.c_str());
  ::unlink(lock_.c_str());
  ::close(lockFd_);
  lockFd_ = -1;
}

bool RecoverySlot::exists() const { return lockFd_ >= 0 && pathExists(copy_); }

// The -1 left in the source keeps its destructor from closing the lock that has moved, as happens
// when the vector of leftovers grows.
LeftoverCopy::LeftoverCopy(LeftoverCopy&& other) noexcept
    : copy_(std::move(other.copy_)), lock_(std::move(other.lock_)), lockFd_(std::exchange(other.lockFd_, -1)) {}

LeftoverCopy::~LeftoverCopy() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::optional<RecoveryRecord> LeftoverCopy::read(std::string* error) const {
  std::optional<std::string> bytes = readFile(copy_, error);
  if (!bytes) return std::nullopt;
  std::optional<RecoveryRecord> r = parseRecovery(*bytes);
  if (!r && error) *error = "is not a recovery copy";
  return r;
}

void LeftoverCopy::remove() {
  ::unlink(copy_.c_str());
  ::unlink(lock_.c_str());
}

std::vector<LeftoverCopy> leftoverCopies() {
  const std::string dir = recoveryDir();
  std::vector<std::pair<long long, std::string>> found;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (!endsWith(name, kCopySuffix)) continue;
      struct stat st;
      const std::string copy = joinPath(dir, name);
      if (::lstat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.emplace_back(st.st_mtime, copy);
    }
    ::closedir(d);
  }
  // Pairs sort by modification time, then by path.
  std::sort(found.begin(), found.end());
  std::vector<LeftoverCopy> out;
  for (const auto& [time, copy] : found) {
    // O_CREAT lets a copy whose lock file is missing be claimed too.
    const std::string lock = lockOf(copy);
    // A running program holds the lock of its own copy.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) continue;
    if (!tryLock(fd)) {
      ::close(fd);
      continue;
    }
    out.emplace_back(copy, fd, lock);
  }
  return out;
}

}  // namespace klq::app
