#include "platform/Files.h"

#include "platform/Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace klq {

bool pathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

std::string sizeText(std::uint64_t limit) {
  if (limit % (1 << 20) == 0) return std::to_string(limit >> 20) + " MB";
  return std::to_string(limit) + " bytes";
}

// Reads from fd until its end or past `limit`.
bool readAll(int fd, std::string& data, std::uint64_t limit, std::string* error) {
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
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
      ::close(fd);
      if (error) *error = "is larger than " + sizeText(limit);
      return std::nullopt;
    }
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

std::string linkTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return current;
    std::string next(buf.data(), static_cast<size_t>(n));
    if (next.empty()) return current;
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
  if ((st->st_mode & 0222) == 0) {
    why = "is read-only";
    return WriteWay::Refused;
  }
  if (::access(target.c_str(), W_OK) != 0) {
    why = std::strerror(errno);
    return WriteWay::Refused;
  }
  if (!folderWritable || st->st_nlink > 1) return WriteWay::InPlace;
  // Only root can give a new file another owner.
  if (st->st_uid != ::geteuid() && ::geteuid() != 0) return WriteWay::InPlace;
  return WriteWay::Replace;
}

// The old content is read first and put back when the write fails half way.
bool writeInPlace(const std::string& target, const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string oldError;
  std::optional<std::string> old = readFile(target, &oldError);
  if (!old) return fail(oldError);
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("is not a regular file");
  }
  if (writeAllAt(fd, bytes.data(), bytes.size(), 0) &&
      ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0) {
    if (::close(fd) != 0) return fail(std::strerror(errno));
    return true;
  }
  std::string why = std::strerror(errno);
  writeAllAt(fd, old->data(), old->size(), 0);
  if (::ftruncate(fd, static_cast<off_t>(old->size())) == 0) ::fsync(fd);
  ::close(fd);
  return fail(why);
}

enum class ReplaceResult { Done, Failed, OwnerLost };

ReplaceResult replaceByRename(const std::string& target, const ByteProducer& produce,
                              const struct stat* st, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return ReplaceResult::Failed;
  };
  std::string dir = dirName(target);
  if (dir.empty()) dir = ".";
  std::string tmpl = joinPath(dir, "." + baseName(target) + ".XXXXXX");
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return fail(std::strerror(errno));
  std::string tmp(name.data());
  auto drop = [&](const std::string& why) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(why);
  };

  mode_t mode;
  if (st) {
    mode = st->st_mode & 07777;
    struct stat tst;
    if (::fstat(fd, &tst) != 0) return drop(std::strerror(errno));
    if ((tst.st_uid != st->st_uid || tst.st_gid != st->st_gid) && ::fchown(fd, st->st_uid, st->st_gid) != 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return ReplaceResult::OwnerLost;
    }
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  off_t at = 0;
  std::string sinkError;
  const bool produced = produce([&](std::string_view piece) {
    if (!writeAllAt(fd, piece.data(), piece.size(), at)) {
      sinkError = std::strerror(errno);
      return false;
    }
    at += static_cast<off_t>(piece.size());
    return true;
  }, &sinkError);
  if (!produced) return drop(sinkError.empty() ? std::string("the content could not be made") : sinkError);
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return drop(std::strerror(errno));
  if (::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  return ReplaceResult::Done;
}

}  // namespace

std::string writeRefusal(const std::string& path) {
  const std::string target = linkTarget(path);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  std::string why;
  return chooseWay(target, exists ? &st : nullptr, why) == WriteWay::Refused ? why : std::string();
}

bool writeFileAtomic(const std::string& path, const ByteProducer& produce, std::string* error) {
  const std::string target = linkTarget(path);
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

bool folderWritable(const std::string& dir) {
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0222) != 0 &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string userDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return joinPath(base, "klq-se");
}

namespace {

bool makeFolderTree(const std::string& dir) {
  if (dir.empty() || isDirectory(dir)) return true;
  if (!makeFolderTree(dirName(dir))) return false;
  return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// Copies a regular file unless the target exists.
void seedCopy(const std::string& from, const std::string& to) {
  if (pathExists(to)) return;
  std::optional<std::string> bytes = readFile(from, nullptr, kDocumentFileLimit);
  if (bytes) writeFileAtomic(to, *bytes);
}

}  // namespace

std::string writableDataDir(const std::string& programDir) {
  // A program folder that is missing is made where it is asked for, as always.
  if (!isDirectory(programDir) || folderWritable(programDir)) return programDir;
  const std::string data = userDataDir();
  const bool fresh = !isDirectory(data);
  if (!makeFolderTree(data)) return programDir;  // nowhere better: fail where it always did
  for (const char* name : {"Bookmarks.ini", "InsList.INI"}) {
    const std::string from = resolveCase(joinPath(programDir, name));
    if (pathExists(from)) seedCopy(from, joinPath(data, name));
  }
  const std::string scripts = joinPath(data, "Scripts");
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
std::mutex problemMutex;
std::set<std::string> problemsSeen;
std::vector<std::string> problemsPending;
}  // namespace

void noteFileProblem(const std::string& text) {
  std::lock_guard<std::mutex> guard(problemMutex);
  if (!problemsSeen.insert(text).second) return;
  std::cerr << "klq: " << text << '\n';
  problemsPending.push_back(text);
}

std::vector<std::string> takeFileProblems() {
  std::lock_guard<std::mutex> guard(problemMutex);
  return std::exchange(problemsPending, {});
}

FileLock::FileLock(const std::string& file) {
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
  while (dirent* e = ::readdir(d)) {
    if (equalsIgnoreCase(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::string resolveCase(const std::string& path) {
  if (path.empty() || pathExists(path)) return path;
  std::string out;
  size_t i = 0;
  if (path[0] == '/') {
    out = "/";
    i = 1;
  }
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    if (!comp.empty()) {
      std::string candidate = out.empty() ? comp : joinPath(out, comp);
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
