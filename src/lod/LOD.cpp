#include "lod/LOD.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace klq::lod {

namespace {
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
constexpr std::size_t kChunkSize = 1 << 16;
}  // namespace

// The archive being read: a file opened read-only for the length of one call (other
// programs may hold it open too; nothing is locked), or bytes held in memory.
class TLOD::Source {
 public:
  explicit Source(const TLOD& lod) : lod_(lod) {}
  ~Source() {
    if (fd_ >= 0) ::close(fd_);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  bool open() {
    if (lod_.useBytes_) return true;
    // A missing file is not even tried.
    if (!pathExists(lod_.LODFileName)) return false;
    // Only a regular file, opened without blocking: a FIFO would hang the open.
    fd_ = openRegularFile(lod_.LODFileName);
    return fd_ >= 0;
  }

  // Reads up to n bytes at `pos`; returns how many were read (0 at the end or on error).
  std::size_t read(std::uint64_t pos, void* dst, std::size_t n) {
    if (lod_.useBytes_) {
      const std::string& b = lod_.archiveBytes_;
      if (pos >= b.size()) return 0;
      std::size_t k = std::min<std::uint64_t>(n, b.size() - pos);
      std::memcpy(dst, b.data() + pos, k);
      return k;
    }
    std::size_t done = 0;
    auto* out = static_cast<char*>(dst);
    while (done < n) {
      ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(pos + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return done;
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    return done;
  }

  // True when exactly n bytes could be read at `pos`.
  bool readExact(std::uint64_t pos, void* dst, std::size_t n) { return read(pos, dst, n) == n; }

 private:
  const TLOD& lod_;
  int fd_ = -1;
};

TLOD::TLOD()
    : header_(12, 0), directory_(kDirectoryBytes, 0), buffer_(kMemberBufferSize, 0), chunk_(kChunkSize) {}

void TLOD::setArchiveBytes(std::string bytes) {
  archiveBytes_ = std::move(bytes);
  useBytes_ = true;
}

void TLOD::swapArchiveBytes(std::string& bytes) {
  archiveBytes_.swap(bytes);
  useBytes_ = true;
}

void TLOD::clearArchiveBytes() {
  archiveBytes_.clear();
  archiveBytes_.shrink_to_fit();
  useBytes_ = false;
}

bool TLOD::OpenLOD() {
  Source src(*this);
  // Whatever happens below, a failed open leaves no entries to look up.
  entryCount_ = 0;
  if (!src.open()) return false;
  if (!src.readExact(0, header_.data(), header_.size())) return false;
  if (!src.readExact(kDirectoryOffset, directory_.data(), directory_.size())) return false;
  entryCount_ = static_cast<std::int32_t>(le32(header_.data() + 8));
  return true;
}

int TLOD::usableEntries() const { return std::clamp<std::int32_t>(entryCount_, 0, kDirectorySlots); }

TLOD::Entry TLOD::entry(int index) const {
  Entry e;
  if (index < 0 || index >= kDirectorySlots) return e;
  const std::uint8_t* p = directory_.data() + std::size_t(index) * kEntrySize;
  std::size_t len = 0;
  while (len < 12 && p[len] != 0) ++len;
  e.name.assign(reinterpret_cast<const char*>(p), len);
  e.offset = le32(p + 16);
  e.size = le32(p + 20);
  e.packedSize = le32(p + 28);
  return e;
}

std::int32_t TLOD::FindNumberOfFile(std::string_view name) const {
  // A significant name has at most 12 characters: a longer one never matches.
  if (name.size() > 12) return -1;
  char sought[12];
  for (std::size_t i = 0; i < name.size(); ++i) sought[i] = toUpperAscii(name[i]);
  const int n = usableEntries();
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* p = directory_.data() + std::size_t(i) * kEntrySize;
    std::size_t len = 0;
    while (len < 12 && p[len] != 0) ++len;
    if (len != name.size()) continue;
    std::size_t k = 0;
    while (k < len && toUpperAscii(static_cast<char>(p[k])) == sought[k]) ++k;
    if (k == len) return i;
  }
  return -1;
}

bool TLOD::inflateMember(Source& src, std::uint64_t offset, std::uint32_t size) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_out = buffer_.data();
  zs.avail_out = size;
  std::uint64_t pos = offset;
  bool ok = true;
  while (zs.avail_out > 0) {
    if (zs.avail_in == 0) {
      std::size_t got = src.read(pos, chunk_.data(), chunk_.size());
      if (got == 0) {  // the archive ends before the member does
        ok = false;
        break;
      }
      pos += got;
      zs.next_in = chunk_.data();
      zs.avail_in = static_cast<uInt>(got);
    }
    int r = inflate(&zs, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      ok = zs.avail_out == 0;  // a stream that ends early leaves the member short
      break;
    }
    if (r == Z_BUF_ERROR && zs.avail_in == 0) continue;
    if (r != Z_OK) {
      ok = false;
      break;
    }
  }
  inflateEnd(&zs);
  return ok;
}

bool TLOD::ExtractSomeFile(std::uint16_t index, std::uint16_t mode, const std::string& fileName) {
  // Until this extraction succeeds the buffer holds no usable member.
  dataSize_ = 0;
  if (index >= usableEntries()) return false;
  const Entry e = entry(index);
  if (e.size > kMaxMemberSize) return false;
  Source src(*this);
  if (!src.open()) return false;
  if (e.size > buffer_.size()) buffer_.resize(e.size);
  bool ok = e.packedSize == 0 ? src.readExact(e.offset, buffer_.data(), e.size)
                              : inflateMember(src, e.offset, e.size);
  if (!ok) return false;
  dataSize_ = e.size;
  if (mode == 1) {
    std::string bytes(reinterpret_cast<const char*>(buffer_.data()), e.size);
    if (!writeFileAtomic(fileName, bytes)) {
      dataSize_ = 0;
      return false;
    }
  }
  return true;
}

bool TLOD::loadMember(std::string_view bytes) {
  dataSize_ = 0;
  if (bytes.size() > kMaxMemberSize) return false;
  if (bytes.size() > buffer_.size()) buffer_.resize(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer_.data(), bytes.data(), bytes.size());
  dataSize_ = static_cast<std::uint32_t>(bytes.size());
  return true;
}

void TLOD::ReadData(void* dest, std::int32_t count) {
  if (count <= 0) return;
  auto* out = static_cast<std::uint8_t*>(dest);
  const std::int64_t start = readPos_;
  const std::int64_t end = start + count;
  const std::int64_t lo = std::max<std::int64_t>(start, 0);
  const std::int64_t hi = std::min<std::int64_t>(end, dataSize_);
  if (lo < hi) {
    // Zero the parts outside the member around the copy; memmove allows overlap.
    std::memmove(out + (lo - start), buffer_.data() + lo, static_cast<std::size_t>(hi - lo));
    if (lo > start) std::memset(out, 0, static_cast<std::size_t>(lo - start));
    if (hi < end) std::memset(out + (hi - start), 0, static_cast<std::size_t>(end - hi));
  } else {
    std::memset(out, 0, static_cast<std::size_t>(count));
  }
  readPos_ = end;
}

std::uint32_t TLOD::u32At(std::int64_t pos) const {
  return std::uint32_t(byteAt(pos)) | std::uint32_t(byteAt(pos + 1)) << 8 | std::uint32_t(byteAt(pos + 2)) << 16 |
         std::uint32_t(byteAt(pos + 3)) << 24;
}

std::uint16_t TLOD::u16At(std::int64_t pos) const {
  return static_cast<std::uint16_t>(byteAt(pos) | byteAt(pos + 1) << 8);
}

std::uint32_t TLOD::readU32() {
  std::uint32_t v = u32At(readPos_);
  readPos_ += 4;
  return v;
}

}  // namespace klq::lod
