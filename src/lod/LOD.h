#pragma once
// TLOD: reader of the game's LOD archives and decoder of the PCX images and DEF sprite
// frames kept in them.
//
// An archive is a 92-byte header (the entry count N at offset 8) followed by a
// directory of 10,000 slots of 32 bytes; each entry gives a member's name, offset,
// unpacked size and packed size (0: stored, otherwise a zlib stream). The reader keeps
// no file open between calls and never writes to an archive.
//
// Every number read from an archive is treated as untrusted: lookups stay inside the
// directory, members never overrun the member buffer, reads past the member yield
// zeros, and decoders refuse what they cannot draw inside the picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace klq::lod {

class TLOD {
 public:
  static constexpr int kDirectorySlots = 10000;
  static constexpr std::size_t kEntrySize = 32;
  static constexpr std::size_t kDirectoryOffset = 92;
  static constexpr std::size_t kDirectoryBytes = kDirectorySlots * kEntrySize;  // 320,000
  static constexpr std::size_t kMinArchiveSize = kDirectoryOffset + kDirectoryBytes;  // 320,092
  // The member buffer starts at this size; a larger member grows it up to kMaxMemberSize.
  static constexpr std::size_t kMemberBufferSize = 2000000;
  static constexpr std::uint32_t kMaxMemberSize = 64u * 1024u * 1024u;
  // A DEF sprite larger than this many pixels is refused (game sprites are far smaller).
  static constexpr std::int64_t kMaxSpritePixels = 16 * 1024 * 1024;
  // The frame table of a DEF sprite.
  static constexpr int kMaxFrames = 300;

  struct Entry {
    std::string name;  // significant name: bytes before the first NUL, at most 12
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t packedSize = 0;
  };

  TLOD();

  // Archive that the next OpenLOD and ExtractSomeFile read. Assigned before each use.
  std::string LODFileName;

  // Makes OpenLOD and ExtractSomeFile read these bytes instead of the file named by
  // LODFileName, until clearArchiveBytes (used by the fuzz targets).
  void setArchiveBytes(std::string bytes);
  // The same, exchanging the held bytes with `bytes` (lets a caller reuse its buffer).
  void swapArchiveBytes(std::string& bytes);
  void clearArchiveBytes();

  // Reads the header and the directory area. False when the file is missing, cannot be
  // read or is shorter than kMinArchiveSize; the directory then holds no entries.
  bool OpenLOD();

  // Index of the first entry among the first N (at most 10,000) whose significant name
  // equals `name` ignoring ASCII letter case; -1 when none does.
  std::int32_t FindNumberOfFile(std::string_view name) const;

  // Brings member `index` into the member buffer and sets DataSize. Mode 1 also writes
  // the member to `fileName` (atomically replacing it). False when the index is not a
  // directory entry, the member is larger than kMaxMemberSize, the archive cannot be
  // read, the data ends early, the zlib stream is damaged or ends before Size bytes, or
  // the file cannot be written; DataSize is then 0. ReadPos is left as it was.
  bool ExtractSomeFile(std::uint16_t index, std::uint16_t mode, const std::string& fileName);

  // Copies `count` bytes from the member at ReadPos to `dest` and advances ReadPos by
  // count. Bytes outside the member (before 0 or from DataSize on) read as 0. The areas
  // may overlap. A negative count copies nothing.
  void ReadData(void* dest, std::int32_t count);

  std::uint32_t DataSize() const { return dataSize_; }
  std::int64_t ReadPos() const { return readPos_; }
  void setReadPos(std::int64_t pos) { readPos_ = pos; }

  // The extracted member (DataSize bytes).
  std::string_view member() const {
    return {reinterpret_cast<const char*>(buffer_.data()), dataSize_};
  }
  // Puts bytes in the member buffer as if they had been extracted (decoding a member
  // that did not come from an archive). False when larger than kMaxMemberSize.
  bool loadMember(std::string_view bytes);

  // N as stored in the header of the last OpenLOD, and the number of usable entries
  // (N kept within 0 to 10,000).
  std::int32_t entryCount() const { return entryCount_; }
  int usableEntries() const;
  // Entry `index` of the directory (0 <= index < kDirectorySlots).
  Entry entry(int index) const;

  // ---- Picture decoders: both read the member that ExtractSomeFile left in the
  // buffer, starting with ReadPos = 0, and produce a whole BMP file.

  // PCX member: uint32 S, int32 W, int32 H, S pixel bytes, then for an 8-bit image
  // (DataSize > S + 12) a 768-byte RGB palette; DataSize == S + 12 means 24-bit pixels.
  // False (and `why` says why) when the member is shorter than S + 12 or its sizes do
  // not describe a picture that fits in its pixel data.
  bool pcxToBmp(std::string& bmp, std::string* why = nullptr);

  // Frame `frame` (1-based across all groups; 0: the first frame of the last group) of a
  // DEF sprite member. False when the frame does not exist or cannot be drawn inside
  // the sprite's picture; nothing is produced then.
  bool defFrameToBmp(std::uint16_t frame, std::string& bmp, std::string* why = nullptr);

  // The same, writing the BMP to a file with klq::writeFileAtomic. When there is no
  // picture, or the file cannot be written, nothing is written and any older file of
  // that name is left as it was.
  bool SavePcxAsBmp(const std::string& fileName, std::string* why = nullptr);
  bool SaveDefFrameAsBmp(std::uint16_t frame, const std::string& fileName, std::string* why = nullptr);

 private:
  // Reads from the archive file or the bytes given to setArchiveBytes.
  class Source;
  bool inflateMember(Source& src, std::uint64_t offset, std::uint32_t size);

  std::uint8_t byteAt(std::int64_t pos) const {
    return (pos >= 0 && pos < static_cast<std::int64_t>(dataSize_)) ? buffer_[static_cast<std::size_t>(pos)] : 0;
  }
  std::uint32_t u32At(std::int64_t pos) const;
  std::uint16_t u16At(std::int64_t pos) const;
  std::uint32_t readU32();

  std::vector<std::uint8_t> header_;     // 12 bytes
  std::vector<std::uint8_t> directory_;  // kDirectoryBytes
  std::int32_t entryCount_ = 0;
  std::vector<std::uint8_t> buffer_;     // member buffer
  std::vector<std::uint8_t> chunk_;      // compressed input read from the archive
  std::uint32_t dataSize_ = 0;
  std::int64_t readPos_ = 0;
  bool useBytes_ = false;
  std::string archiveBytes_;

  // Working state of the last DEF decode.
  struct SpriteHeader {
    std::int32_t type = 0, width = 0, height = 0;
    int groups = 0;
    std::uint8_t palette[768] = {};
  } sprite_;
  std::vector<std::uint32_t> frameOffsets_;  // frame number - 1 -> offset
};

}  // namespace klq::lod
