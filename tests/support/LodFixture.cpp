/*
 * Builds archives, images and sprites as byte strings in memory, with little-endian integers. The
 * row encoders make single rows, rowTableBody joins them into a frame body, buildDef wraps such
 * bodies in a sprite, and buildLod packs finished members into an archive. Offsets are stored
 * ahead of the data they point to: buildLod fills in a directory reserved at the start, while
 * buildDef has defFrameOffset work out positions beforehand, so those two must agree on each size.
 */
#include "LodFixture.h"

#include <zlib.h>

#include <stdexcept>

namespace klq::test::lodfix {

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

std::uint32_t get32(const std::string& b, std::size_t pos) {
  // The unsigned char cast keeps bytes from 0x80 up from being sign-extended into the higher bits;
  // at() throws when fewer than four bytes remain.
  auto u = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(b.at(pos + i))); };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

std::string zlibCompress(const std::string& bytes) {
  // len goes in as the capacity and comes back as the compressed size, hence the resize below.
  uLongf len = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(len, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(len);
  return out;
}

// For example, the offset field (16) of entry 1 is at 92 + 32 + 16 = 140.
std::size_t entryField(int index, int field) { return 92 + std::size_t(index) * 32 + std::size_t(field); }

std::string buildLod(const std::vector<Member>& members, std::optional<std::int32_t> entryCount) {
  // The directory takes 10,000 * 32 = 320,000 zeroed bytes, so the first member starts at 320,092
  // however few there are. An entry past 10,000 would fall on member data.
  std::string out(92 + 320000, '\0');
  std::string n;
  put32(n, static_cast<std::uint32_t>(entryCount.value_or(static_cast<std::int32_t>(members.size()))));
  out.replace(8, 4, n);
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    const std::string stored = m.deflate ? zlibCompress(m.data) : m.data;
    std::string e(32, '\0');
    // A name of 16 bytes or more fills the field and leaves no zero after it.
    e.replace(0, std::min<std::size_t>(m.name.size(), 16), m.name.substr(0, 16));
    std::string f;
    // The current end of the archive is where this member will land, so the offset has to be taken
    // before the data is appended.
    put32(f, static_cast<std::uint32_t>(out.size()));
    put32(f, static_cast<std::uint32_t>(m.data.size()));
    put32(f, 0);
    // A packed size of 0 marks a member stored as it is.
    put32(f, m.deflate ? static_cast<std::uint32_t>(stored.size()) : 0);
    e.replace(16, 16, f);
    out.replace(entryField(static_cast<int>(i), 0), 32, e);
    out += stored;
  }
  return out;
}

std::string pcx8(std::int32_t w, std::int32_t h, const std::string& pixels, const std::string& palette) {
  std::string out;
  put32(out, static_cast<std::uint32_t>(pixels.size()));
  put32(out, static_cast<std::uint32_t>(w));
  put32(out, static_cast<std::uint32_t>(h));
  return out + pixels + palette;
}

std::string pcx24(std::int32_t w, std::int32_t h, const std::string& pixels) {
  std::string out;
  put32(out, static_cast<std::uint32_t>(pixels.size()));
  put32(out, static_cast<std::uint32_t>(w));
  put32(out, static_cast<std::uint32_t>(h));
  return out + pixels;
}

std::string testPalette() {
  std::string p;
  for (int i = 0; i < 256; ++i) {
    p.push_back(static_cast<char>(i));
    p.push_back(static_cast<char>(255 - i));
    p.push_back(static_cast<char>(i ^ 0x55));
  }
  return p;
}

namespace {
// Per group: a 16-byte header, 13 bytes per name, the gap, then 4 bytes per offset.
std::size_t groupTablesSize(const DefSprite& s) {
  std::size_t size = 0;
  for (const auto& g : s.groups) size += 16 + 13 * g.size() + s.gapAfterNames + 4 * g.size();
  return size;
}
}  // namespace

std::size_t defFrameOffset(const DefSprite& s, int number) {
  // 784 is the 16-byte header plus a 768-byte palette; a palette of another length would shift the
  // frames away from these offsets. One group of two frames without a gap has 16 + 26 + 8 = 50
  // bytes of tables, so frame 1 is at 834 and frame 2 follows 32 bytes plus the first body later.
  std::size_t pos = 784 + groupTablesSize(s);
  int k = 1;
  for (const auto& g : s.groups)
    for (const auto& f : g) {
      if (k++ == number) return pos;
      pos += 32 + f.body.size();
    }
  throw std::out_of_range("no such frame");
}

std::string buildDef(const DefSprite& s) {
  std::string out;
  put32(out, static_cast<std::uint32_t>(s.type));
  put32(out, static_cast<std::uint32_t>(s.w));
  put32(out, static_cast<std::uint32_t>(s.h));
  // The override changes this field alone; the groups themselves are all still written.
  put32(out, s.groupCountField.value_or(static_cast<std::uint32_t>(s.groups.size())));
  out += s.palette.empty() ? testPalette() : s.palette;
  int number = 1;
  for (std::size_t g = 0; g < s.groups.size(); ++g) {
    const auto& frames = s.groups[g];
    put32(out, static_cast<std::uint32_t>(g));
    put32(out, static_cast<std::uint32_t>(frames.size()));
    put32(out, 0);
    put32(out, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      std::string name = "f" + std::to_string(g) + "_" + std::to_string(i) + ".pcx";
      // Pads the name with zeros to the 13 bytes that groupTablesSize counts.
      name.resize(13, '\0');
      out += name;
    }
    // Junk that the decoder's search for the offsets has to step over: bytes that do
    // not form an offset inside the member.
    out.append(s.gapAfterNames, '\xee');
    // number runs on across groups, matching the order in which the frames are written below.
    for (std::size_t i = 0; i < frames.size(); ++i)
      put32(out, static_cast<std::uint32_t>(defFrameOffset(s, number++)));
  }
  for (const auto& g : s.groups)
    for (const auto& f : g) {
      // The stored size counts the 32-byte header as well as the body.
      put32(out, static_cast<std::uint32_t>(32 + f.body.size()));
      put32(out, static_cast<std::uint32_t>(f.format));
      put32(out, static_cast<std::uint32_t>(s.w));
      put32(out, static_cast<std::uint32_t>(s.h));
      put32(out, static_cast<std::uint32_t>(f.fw));
      put32(out, static_cast<std::uint32_t>(f.fh));
      put32(out, static_cast<std::uint32_t>(f.left));
      put32(out, static_cast<std::uint32_t>(f.top));
      out += f.body;
    }
  return out;
}

std::string rowTableBody(int entryBytes, int tableEntries, int stride, const std::vector<std::string>& rows) {
  std::vector<std::uint32_t> table(static_cast<std::size_t>(tableEntries), 0);
  // Row starts count from the start of the table, so the first row begins right after it. With
  // 4-byte entries, 2 entries, stride 1 and rows of 3 and 5 bytes, the table holds 8 and 11.
  std::uint32_t start = static_cast<std::uint32_t>(entryBytes * tableEntries);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (int s = 0; s < stride; ++s) {
      std::size_t i = y * std::size_t(stride) + std::size_t(s);
      // Rows beyond the table get no entry though their bytes are still written; entries without a
      // row stay 0.
      if (i < table.size()) table[i] = start;
    }
    start += static_cast<std::uint32_t>(rows[y].size());
  }
  std::string out;
  for (std::uint32_t v : table) entryBytes == 4 ? put32(out, v) : put16(out, v);
  for (const auto& r : rows) out += r;
  return out;
}

std::string encodeFormat1Row(const std::string& px) {
  std::string out;
  std::size_t i = 0;
  // Each packet is a value and its length minus 1, or 255, length minus 1 and the raw bytes.
  // "AABC" gives 'A' 1, then 255 1 'B' 'C'. Lengths stop at 256 so that the count fits in one
  // byte: 257 times 'A' gives 'A' 255, then 255 0 'A'.
  while (i < px.size()) {
    std::size_t j = i + 1;
    while (j < px.size() && px[j] == px[i] && j - i < 256) ++j;
    // 255 introduces raw bytes, so it can't be the value of a run.
    if (j - i >= 2 && static_cast<unsigned char>(px[i]) != 255) {
      out.push_back(px[i]);
      out.push_back(static_cast<char>(j - i - 1));
      i = j;
      continue;
    }
    // Raw run up to the next repeated pair (index 255 always travels raw).
    j = i + 1;
    while (j < px.size() && j - i < 256 && !(j + 1 < px.size() && px[j] == px[j + 1] &&
                                             static_cast<unsigned char>(px[j]) != 255))
      ++j;
    out.push_back('\xff');
    out.push_back(static_cast<char>(j - i - 1));
    out.append(px, i, j - i);
    i = j;
  }
  return out;
}

namespace {
// k for a run of `v`, or -1 when `v` has to travel raw.
std::string encodeShortRuns(const std::string& px, int (*kind)(unsigned char)) {
  // Each code byte holds the kind in its top 3 bits and the length minus 1 in the low 5, which
  // limits a run to 32. Kind 7 means raw bytes follow, so `kind` may return at most 6. With the
  // format 2 mapping, 0 0 0 2 5 5 becomes 0x02, 0x20, 0xE1 5 5.
  std::string out;
  std::size_t i = 0;
  while (i < px.size()) {
    int k = kind(static_cast<unsigned char>(px[i]));
    std::size_t j = i + 1;
    if (k >= 0) {
      while (j < px.size() && px[j] == px[i] && j - i < 32) ++j;
      out.push_back(static_cast<char>(k * 32 + int(j - i - 1)));
    } else {
      while (j < px.size() && j - i < 32 && kind(static_cast<unsigned char>(px[j])) < 0) ++j;
      out.push_back(static_cast<char>(7 * 32 + int(j - i - 1)));
      out.append(px, i, j - i);
    }
    i = j;
  }
  return out;
}
}  // namespace

std::string encodeFormat2Row(const std::string& px) {
  return encodeShortRuns(px, [](unsigned char v) { return v == 0 ? 0 : v == 2 ? 1 : -1; });
}

std::string encodeFormat3Row(const std::string& px) {
  return encodeShortRuns(px, [](unsigned char v) { return v <= 6 ? int(v) : -1; });
}

}  // namespace klq::test::lodfix
