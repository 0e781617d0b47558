#pragma once
// Writers of test archives: LOD files with stored and deflated members, PCX images of
// both depths and DEF sprites with several groups in every frame format. Plain C++ and
// zlib only (the benchmark and the fuzz seed maker compile it in too).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace klq::test::lodfix {

// Little-endian appenders.
void put16(std::string& out, std::uint32_t v);
void put32(std::string& out, std::uint32_t v);
std::uint32_t get32(const std::string& bytes, std::size_t pos);

// zlib stream (RFC 1950) of the bytes.
std::string zlibCompress(const std::string& bytes);

struct Member {
  std::string name;  // written into the 16-byte name field (cut at 16 bytes)
  std::string data;
  bool deflate = false;
};

// The archive: 92-byte header with N at offset 8, the 10,000-slot directory, then the
// members in order. `entryCount` overrides N (the directory still holds every member).
std::string buildLod(const std::vector<Member>& members, std::optional<std::int32_t> entryCount = std::nullopt);
// Position in the archive of the directory field of entry i (name 0, offset 16, size 20,
// packed size 28).
std::size_t entryField(int index, int field);

// PCX members: S, W, H, the pixels, and for 8 bits the 768-byte RGB palette.
std::string pcx8(std::int32_t w, std::int32_t h, const std::string& pixels, const std::string& palette);
std::string pcx24(std::int32_t w, std::int32_t h, const std::string& pixels);
// A palette whose entry i is (i, 255 - i, i ^ 0x55).
std::string testPalette();

struct DefFrame {
  std::int32_t format = 1;
  std::int32_t fw = 0, fh = 0, left = 0, top = 0;
  std::string body;  // everything after the 32-byte frame header
};

struct DefSprite {
  std::int32_t type = 0x42;
  std::int32_t w = 0, h = 0;
  std::string palette;  // 768 bytes (testPalette() when empty)
  std::vector<std::vector<DefFrame>> groups;
  std::optional<std::uint32_t> groupCountField;  // overrides the stored group count
  std::size_t gapAfterNames = 0;  // junk bytes between each group's names and offsets
};

// Header, then each group's 16-byte header, names and offsets, then the frames.
std::string buildDef(const DefSprite& sprite);
// Offset of the header of frame `number` (1-based across groups) in buildDef's output.
std::size_t defFrameOffset(const DefSprite& sprite, int number);

// Frame bodies from encoded rows: a row table (entries of `entryBytes` bytes, row y's
// start at entry y * stride, counted from the end of the frame header), then the rows.
std::string rowTableBody(int entryBytes, int tableEntries, int stride, const std::vector<std::string>& rows);

// Run-length encoders of one row of palette indexes.
std::string encodeFormat1Row(const std::string& pixels);
std::string encodeFormat2Row(const std::string& pixels);  // indexes 0 and 2 as runs, others raw
std::string encodeFormat3Row(const std::string& pixels);  // indexes 0 to 6 as runs, others raw

}  // namespace klq::test::lodfix
