// PCX and DEF decoders of TLOD: both turn the extracted member into an uncompressed BMP.
#include "lod/LOD.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace klq::lod {

namespace {

void put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

struct BmpFields {
  std::uint32_t fileSize;
  std::uint32_t dataOffset;
  std::int32_t width, height;
  std::uint16_t bitsPerPixel;
  std::uint32_t imageSize;
  std::int32_t xResolution, yResolution;
  std::uint32_t coloursUsed;
};

// The 14-byte file header and the 40-byte information header.
void putBmpHeaders(std::string& out, const BmpFields& f) {
  out += "BM";
  put32(out, f.fileSize);
  put16(out, 0);
  put16(out, 0);
  put32(out, f.dataOffset);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(f.width));
  put32(out, static_cast<std::uint32_t>(f.height));
  put16(out, 1);
  put16(out, f.bitsPerPixel);
  put32(out, 0);
  put32(out, f.imageSize);
  put32(out, static_cast<std::uint32_t>(f.xResolution));
  put32(out, static_cast<std::uint32_t>(f.yResolution));
  put32(out, f.coloursUsed);
  put32(out, 0);
}

// 256 entries blue, green, red, 0 from an RGB palette.
void putColourTable(std::string& out, const std::uint8_t* rgb) {
  for (int i = 0; i < 256; ++i) {
    out.push_back(static_cast<char>(rgb[i * 3 + 2]));
    out.push_back(static_cast<char>(rgb[i * 3 + 1]));
    out.push_back(static_cast<char>(rgb[i * 3]));
    out.push_back(0);
  }
}

bool refuse(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

bool saveBmp(bool ok, const std::string& bmp, const std::string& fileName, std::string* why) {
  if (!ok) return false;
  std::string error;
  if (!writeFileAtomic(fileName, bmp, &error)) {
    if (why) *why = "cannot write " + fileName + ": " + error;
    return false;
  }
  return true;
}

}  // namespace

bool TLOD::pcxToBmp(std::string& bmp, std::string* why) {
  bmp.clear();
  readPos_ = 0;
  const std::uint32_t s = readU32();
  const std::int32_t w = static_cast<std::int32_t>(readU32());
  const std::int32_t h = static_cast<std::int32_t>(readU32());
  const std::uint64_t need = std::uint64_t(s) + 12;
  if (dataSize_ < need) return refuse(why, "the image is shorter than its pixel data");
  if (w <= 0 || h <= 0) return refuse(why, "the image has no width or height");
  const bool eightBit = dataSize_ > need;
  const int depth = eightBit ? 1 : 3;
  const std::uint64_t rowBytes = std::uint64_t(w) * depth;
  if (rowBytes * std::uint64_t(h) > s) return refuse(why, "the pixel data is smaller than width x height");

  const std::size_t pad = (4 - rowBytes % 4) % 4;
  bmp.reserve(1078 + (rowBytes + pad) * std::size_t(h));
  putBmpHeaders(bmp, BmpFields{eightBit ? s + 1078 : s + 54, eightBit ? 1078u : 54u, w, h,
                               static_cast<std::uint16_t>(eightBit ? 8 : 24), s, 800, 600, 0});
  const std::uint8_t* pixels = buffer_.data() + 12;
  if (eightBit) {
    std::uint8_t palette[768];
    readPos_ = 12 + std::int64_t(s);
    ReadData(palette, 768);  // a palette cut short by the member's end reads as black
    putColourTable(bmp, palette);
  }
  for (std::int64_t row = h - 1; row >= 0; --row) {
    bmp.append(reinterpret_cast<const char*>(pixels + row * rowBytes), rowBytes);
    bmp.append(pad, '\0');
  }
  return true;
}

bool TLOD::defFrameToBmp(std::uint16_t frame, std::string& bmp, std::string* why) {
  bmp.clear();
  readPos_ = 0;
  sprite_.type = static_cast<std::int32_t>(readU32());
  sprite_.width = static_cast<std::int32_t>(readU32());
  sprite_.height = static_cast<std::int32_t>(readU32());
  sprite_.groups = static_cast<int>(readU32() & 0xff);
  ReadData(sprite_.palette, 768);
  const std::int64_t W = sprite_.width, H = sprite_.height;
  if (W <= 0 || H <= 0 || W * H > kMaxSpritePixels) return refuse(why, "the sprite has an unusable size");

  // Groups: a 16-byte header (second word: frame count n), n names of 13 bytes, then n
  // frame offsets. Frames are numbered across the groups from 1.
  frameOffsets_.clear();
  std::int64_t lastGroupFirst = -1;  // offset of the first frame of the last group
  std::int64_t groupHeader = readPos_;
  readPos_ += 16;
  for (int g = 0; g < sprite_.groups; ++g) {
    const std::int32_t n = static_cast<std::int32_t>(u32At(groupHeader + 4));
    if (n < 0) return refuse(why, "a group has a negative frame count");
    if (n == 0) {
      // An empty group has neither names nor offsets: the next header follows.
      groupHeader = readPos_;
      readPos_ += 16;
      continue;
    }
    if (std::int64_t(frameOffsets_.size()) + n > kMaxFrames) return refuse(why, "the sprite has more than 300 frames");
    readPos_ += std::int64_t(13) * n;  // frame names, not used
    // The offsets normally follow the names; if they do not, take the first position
    // that holds an offset inside the member pointing at a plausible frame format.
    std::int64_t pos = readPos_;
    const std::int64_t end = std::int64_t(dataSize_) - 4;
    while (pos <= end) {
      const std::uint32_t off = u32At(pos);
      if (off < dataSize_ && static_cast<std::int32_t>(u32At(std::int64_t(off) + 4)) <= 3) break;
      ++pos;
    }
    if (pos > end) return refuse(why, "the frame offsets of a group were not found");
    readPos_ = pos;
    lastGroupFirst = u32At(pos);
    for (std::int32_t i = 0; i < n; ++i) frameOffsets_.push_back(readU32());
    groupHeader = readPos_;
    readPos_ += 16;
  }

  std::int64_t offset;
  if (frame == 0) {
    if (lastGroupFirst < 0) return refuse(why, "the sprite has no frames");
    offset = lastGroupFirst;
  } else {
    if (frame > frameOffsets_.size()) return refuse(why, "the sprite has no frame of that number");
    offset = frameOffsets_[frame - 1u];
  }

  readPos_ = offset;
  std::int32_t hdr[8];
  for (auto& v : hdr) v = static_cast<std::int32_t>(readU32());
  const std::int32_t format = hdr[1];
  std::int64_t fw = hdr[4], fh = hdr[5], left = hdr[6], top = hdr[7];
  if (format < 0 || format > 3) return refuse(why, "the frame format is not 0 to 3");

  const std::int64_t pixelsInImage = W * H;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(pixelsInImage), 0);

  // Pixel data is read strictly: a damaged frame that would read past the member
  // stops instead of painting whatever follows.
  bool failed = false;
  const char* failure = nullptr;
  auto next = [&](std::int64_t& pos) -> std::uint8_t {
    if (pos < 0 || pos >= std::int64_t(dataSize_)) {
      failed = true;
      failure = "the frame data ends early";
      return 0;
    }
    return buffer_[static_cast<std::size_t>(pos++)];
  };
  // A well-formed frame paints each pixel of its block once, plus the end of a run
  // that overshoots a row; more than that means the frame is damaged.
  std::int64_t writesLeft = pixelsInImage + 256 * (H + 4) + 1024;
  std::int64_t y = 0, x = 0;
  auto put = [&](std::uint8_t v) {
    const std::int64_t p = (top + y) * W + left + x;
    ++x;
    if (p < 0 || p >= pixelsInImage) {
      failed = true;
      failure = "the frame draws outside the picture";
      return;
    }
    if (--writesLeft < 0) {
      failed = true;
      failure = "the frame draws more pixels than the picture holds";
      return;
    }
    image[static_cast<std::size_t>(p)] = v;
  };

  const std::int64_t data = offset + 32;
  if (format == 0) {
    // A raw block: the first 1024 pixels, which only a 32 x 32 sprite can take as is.
    if (W != 32 || H != 32) return refuse(why, "a raw frame needs a 32 x 32 sprite");
    std::int64_t pos = data;
    for (std::int64_t i = 0; i < 1024 && !failed; ++i) image[static_cast<std::size_t>(i)] = next(pos);
  } else if (format == 1) {
    std::int64_t base = offset;
    if (sprite_.type == 153) {
      left = 0;
      top = 0;
      fw = W;
      fh = H - 3;
      base -= 8;
    }
    // Row table of 32-bit entries; the rows follow one another from the first entry.
    std::int64_t pos = base + 32 + u32At(data);
    for (y = 0; fw > 0 && y < fh && !failed; ++y) {
      x = 0;
      while (x < fw && !failed) {
        const std::uint8_t v = next(pos);
        const int m = next(pos);
        if (failed) break;
        if (v == 255) {
          for (int i = 0; i <= m && !failed; ++i) put(next(pos));
        } else {
          for (int i = 0; i <= m && !failed; ++i) put(v);
        }
      }
    }
  } else {
    // Formats 2 and 3: one code byte per run, row starts in a table of 16-bit entries
    // (format 3: one per 32-pixel segment, of which each row's first is used).
    const std::int64_t stride = format == 2 ? 1 : fw / 32;
    for (y = 0; fw > 0 && y < fh && !failed; ++y) {
      std::int64_t pos = data + u16At(data + 2 * y * stride);
      x = 0;
      while (x < fw && !failed) {
        const std::uint8_t v = next(pos);
        if (failed) break;
        const int k = v >> 5;
        const int length = (v & 31) + 1;
        if (k == 7) {
          for (int i = 0; i < length && !failed; ++i) put(next(pos));
        } else {
          const std::uint8_t index = k == 0 ? 0 : (format == 2 ? 2 : static_cast<std::uint8_t>(k));
          for (int i = 0; i < length && !failed; ++i) put(index);
        }
      }
    }
  }
  if (failed) return refuse(why, failure);

  const std::uint32_t fileSize = format == 0 ? 2103u : static_cast<std::uint32_t>(pixelsInImage + 1078);
  const std::size_t pad = static_cast<std::size_t>((4 - W % 4) % 4);
  bmp.reserve(1078 + static_cast<std::size_t>((W + std::int64_t(pad)) * H));
  putBmpHeaders(bmp, BmpFields{fileSize, 1078, sprite_.width, sprite_.height, 8, 0, 65536, 65536, 256});
  putColourTable(bmp, sprite_.palette);
  for (std::int64_t row = H - 1; row >= 0; --row) {
    bmp.append(reinterpret_cast<const char*>(image.data() + row * W), static_cast<std::size_t>(W));
    bmp.append(pad, '\0');
  }
  return true;
}

bool TLOD::SavePcxAsBmp(const std::string& fileName, std::string* why) {
  std::string bmp;
  return saveBmp(pcxToBmp(bmp, why), bmp, fileName, why);
}

bool TLOD::SaveDefFrameAsBmp(std::uint16_t frame, const std::string& fileName, std::string* why) {
  std::string bmp;
  return saveBmp(defFrameToBmp(frame, bmp, why), bmp, fileName, why);
}

}  // namespace klq::lod
