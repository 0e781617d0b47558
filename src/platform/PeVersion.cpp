#include "platform/PeVersion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"

namespace klq {

namespace {

constexpr std::uint32_t kRtVersion = 16;
constexpr int kMaxBlocks = 4096;  // children looked at per block, against crafted loops

// Little-endian reads that fail instead of reading past the end.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : d_(data) {}
  std::size_t size() const { return d_.size(); }
  bool has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= d_.size() && length <= d_.size() - offset;
  }
  std::optional<std::uint16_t> u16(std::uint64_t at) const {
    if (!has(at, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(byte(at) | (byte(at + 1) << 8));
  }
  std::optional<std::uint32_t> u32(std::uint64_t at) const {
    if (!has(at, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) |
                                      (static_cast<std::uint32_t>(byte(at + 3)) << 24));
  }

 private:
  std::uint32_t byte(std::uint64_t at) const { return static_cast<unsigned char>(d_[at]); }
  std::string_view d_;
};

struct Section {
  std::uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

// Maps a relative virtual address of `length` bytes to a file offset inside one section's
// raw data.
std::optional<std::uint64_t> rvaToOffset(const std::vector<Section>& sections, const Bytes& file,
                                         std::uint32_t rva, std::uint32_t length) {
  for (const Section& s : sections) {
    std::uint64_t extent = std::max(s.virtualSize, s.rawSize);
    if (rva < s.virtualAddress || rva - s.virtualAddress >= extent) continue;
    std::uint64_t delta = rva - s.virtualAddress;
    if (delta + length > s.rawSize) return std::nullopt;  // not backed by file bytes
    std::uint64_t offset = std::uint64_t{s.rawOffset} + delta;
    if (!file.has(offset, length)) return std::nullopt;
    return offset;
  }
  return std::nullopt;
}

// The offset of the "PE\0\0" signature that the "MZ" header points to.
std::optional<std::uint64_t> peHeader(const Bytes& f) {
  if (f.size() < 0x40 || f.u16(0) != 0x5A4D) return std::nullopt;  // "MZ"
  std::uint64_t pe = *f.u32(0x3C);
  if (f.u32(pe) != 0x00004550u) return std::nullopt;  // "PE\0\0"
  return pe;
}

// The data of the first RT_VERSION resource: (file offset, size).
std::optional<std::pair<std::uint64_t, std::uint32_t>> findVersionResource(const Bytes& f) {
  const auto header = peHeader(f);
  if (!header) return std::nullopt;
  const std::uint64_t pe = *header;
  auto sectionCount = f.u16(pe + 6);
  auto optionalSize = f.u16(pe + 20);
  if (!sectionCount || !optionalSize) return std::nullopt;
  std::uint64_t opt = pe + 24;
  auto magic = f.u16(opt);
  if (!magic) return std::nullopt;
  std::uint64_t countAt, dirs;
  if (*magic == 0x10b) {
    countAt = opt + 92;
    dirs = opt + 96;
  } else if (*magic == 0x20b) {
    countAt = opt + 108;
    dirs = opt + 112;
  } else {
    return std::nullopt;
  }
  auto dirCount = f.u32(countAt);
  if (!dirCount || *dirCount < 3 || dirs + 3 * 8 > opt + *optionalSize) return std::nullopt;
  auto resRva = f.u32(dirs + 2 * 8);
  auto resSize = f.u32(dirs + 2 * 8 + 4);
  if (!resRva || !resSize || *resRva == 0 || *resSize == 0) return std::nullopt;

  std::vector<Section> sections;
  std::uint64_t table = opt + *optionalSize;
  for (std::uint32_t i = 0; i < *sectionCount; ++i) {
    std::uint64_t at = table + std::uint64_t{i} * 40;
    auto vsize = f.u32(at + 8), va = f.u32(at + 12), rawSize = f.u32(at + 16), raw = f.u32(at + 20);
    if (!vsize || !va || !rawSize || !raw) return std::nullopt;
    sections.push_back(Section{*va, *vsize, *rawSize, *raw});
  }

  // The resource tree: type -> name -> language -> data entry. Offsets inside the tree
  // are relative to its start; the tree must lie within the bytes it was given.
  auto rootAt = rvaToOffset(sections, f, *resRva, 16);
  if (!rootAt) return std::nullopt;
  std::uint64_t root = *rootAt;
  std::uint64_t treeEnd = std::min<std::uint64_t>(f.size(), root + *resSize);
  auto inTree = [&](std::uint64_t rel, std::uint64_t length) {
    return rel < treeEnd - root && length <= treeEnd - root - rel;
  };

  // Looks in the directory at `rel` for an entry with `id` (or takes the first entry when
  // id is nullopt); returns its OffsetToData field.
  auto entry = [&](std::uint64_t rel, std::optional<std::uint32_t> id) -> std::optional<std::uint32_t> {
    if (!inTree(rel, 16)) return std::nullopt;
    std::uint32_t named = *f.u16(root + rel + 12);
    std::uint32_t ids = *f.u16(root + rel + 14);
    std::uint32_t count = named + ids;
    if (!inTree(rel + 16, std::uint64_t{count} * 8)) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint64_t at = root + rel + 16 + std::uint64_t{i} * 8;
      std::uint32_t name = *f.u32(at);
      std::uint32_t data = *f.u32(at + 4);
      if (!id || ((name & 0x80000000u) == 0 && name == *id)) return data;
    }
    return std::nullopt;
  };

  auto typeDir = entry(0, kRtVersion);
  if (!typeDir || !(*typeDir & 0x80000000u)) return std::nullopt;
  auto nameDir = entry(*typeDir & 0x7FFFFFFFu, std::nullopt);
  if (!nameDir || !(*nameDir & 0x80000000u)) return std::nullopt;
  auto langEntry = entry(*nameDir & 0x7FFFFFFFu, std::nullopt);
  if (!langEntry || (*langEntry & 0x80000000u)) return std::nullopt;
  if (!inTree(*langEntry, 16)) return std::nullopt;
  std::uint32_t dataRva = *f.u32(root + *langEntry);
  std::uint32_t dataSize = *f.u32(root + *langEntry + 4);
  auto dataAt = rvaToOffset(sections, f, dataRva, dataSize);
  if (!dataAt || dataSize == 0) return std::nullopt;
  return std::make_pair(*dataAt, dataSize);
}

std::uint64_t align4(std::uint64_t v) { return (v + 3) & ~std::uint64_t{3}; }

// One block of the version data: wLength, wValueLength, wType, a UTF-16 key, its value
// and its children, all inside [begin, end).
struct Block {
  std::uint64_t begin = 0, end = 0;
  std::string key;  // 8-bit form of the key
  std::uint64_t value = 0, valueLength = 0;  // value bytes (as far as they fit)
  std::uint16_t type = 0;
  std::uint64_t children = 0;  // first child
};

// UTF-16 to 8-bit text: characters above 0xFF become '?'.
std::string narrow(const Bytes& f, std::uint64_t at, std::uint64_t end, std::uint64_t* after) {
  std::string out;
  while (at + 2 <= end) {
    std::uint16_t c = *f.u16(at);
    at += 2;
    if (c == 0) break;
    out += c <= 0xFF ? static_cast<char>(c) : '?';
  }
  if (after) *after = at;
  return out;
}

std::optional<Block> readBlock(const Bytes& f, std::uint64_t at, std::uint64_t limit) {
  auto length = f.u16(at), valueLength = f.u16(at + 2), type = f.u16(at + 4);
  if (!length || !valueLength || !type || *length < 6) return std::nullopt;
  Block b;
  b.begin = at;
  b.end = at + *length;
  if (b.end > limit) return std::nullopt;
  std::uint64_t afterKey = 0;
  b.key = narrow(f, at + 6, b.end, &afterKey);
  b.type = *type;
  b.value = std::min(align4(afterKey), b.end);
  // Text values count UTF-16 characters, binary values count bytes.
  std::uint64_t bytes = *type == 1 ? std::uint64_t{*valueLength} * 2 : *valueLength;
  b.valueLength = std::min(bytes, b.end - b.value);
  b.children = std::min(align4(b.value + bytes), b.end);
  return b;
}

// The children of `parent` in order, each inside it.
std::vector<Block> children(const Bytes& f, const Block& parent) {
  std::vector<Block> out;
  std::uint64_t at = parent.children;
  for (int n = 0; n < kMaxBlocks && at + 6 <= parent.end; ++n) {
    auto child = readBlock(f, at, parent.end);
    if (!child) break;
    out.push_back(*child);
    at = align4(child->end);
  }
  return out;
}

std::string versionFromData(const Bytes& f, std::uint64_t at, std::uint32_t size) {
  auto root = readBlock(f, at, at + size);
  if (!root) return "?";

  std::optional<std::string> name;
  for (const Block& info : children(f, *root)) {
    if (!equalsIgnoreCase(info.key, "VarFileInfo")) continue;
    for (const Block& var : children(f, info)) {
      if (!equalsIgnoreCase(var.key, "Translation")) continue;
      if (var.valueLength < 4) return "?";
      unsigned lang = *f.u16(var.value), codePage = *f.u16(var.value + 2);
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04x%04x", lang, codePage);
      name = buf;
      break;
    }
    if (name) break;
  }
  if (!name) return "?";

  for (const Block& info : children(f, *root)) {
    if (!equalsIgnoreCase(info.key, "StringFileInfo")) continue;
    for (const Block& table : children(f, info)) {
      if (!equalsIgnoreCase(table.key, *name)) continue;
      for (const Block& s : children(f, table)) {
        if (!equalsIgnoreCase(s.key, "FileVersion")) continue;
        if (s.valueLength == 0) return "";
        return narrow(f, s.value, s.value + s.valueLength, nullptr);
      }
    }
  }
  return "?";
}

}  // namespace

std::string fileVersionFromBytes(std::string_view bytes) {
  Bytes f(bytes);
  auto resource = findVersionResource(f);
  if (!resource) return "?";
  return versionFromData(f, resource->first, resource->second);
}

bool isPeImage(std::string_view bytes) { return peHeader(Bytes(bytes)).has_value(); }

bool isPeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string head(0x40, '\0');
  if (!in.read(head.data(), std::streamsize(head.size()))) return false;
  const std::uint32_t pe = *Bytes(head).u32(0x3C);
  // Only the two headers are read: a game's executable can be large.
  if (Bytes(head).u16(0) != 0x5A4D) return false;  // "MZ"
  std::string signature(4, '\0');
  in.seekg(pe);
  if (!in || !in.read(signature.data(), 4)) return false;
  return signature == std::string_view("PE\0\0", 4);
}

std::string fileVersion(const std::string& path) {
  std::optional<std::string> bytes = readFile(path);
  if (!bytes) return "?";
  return fileVersionFromBytes(*bytes);
}

}  // namespace klq
