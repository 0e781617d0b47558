#pragma once
// Reads back the header fields and pixels of a BMP file written by the decoders.
#include <cstdint>
#include <string>

namespace klq::test {

struct BmpView {
  explicit BmpView(const std::string& b) : bytes(b) {}
  explicit BmpView(std::string&&) = delete;  // keeps a reference: no temporaries
  const std::string& bytes;
  std::uint32_t u16(std::size_t p) const { return byte(p) | byte(p + 1) << 8; }
  std::uint32_t u32(std::size_t p) const { return u16(p) | u16(p + 2) << 16; }
  std::uint32_t byte(std::size_t p) const { return static_cast<unsigned char>(bytes.at(p)); }

  std::string type() const { return bytes.substr(0, 2); }
  std::uint32_t fileSize() const { return u32(2); }
  std::uint32_t reserved() const { return u32(6); }
  std::uint32_t dataOffset() const { return u32(10); }
  std::uint32_t headerSize() const { return u32(14); }
  std::int32_t width() const { return static_cast<std::int32_t>(u32(18)); }
  std::int32_t height() const { return static_cast<std::int32_t>(u32(22)); }
  std::uint32_t planes() const { return u16(26); }
  std::uint32_t bitsPerPixel() const { return u16(28); }
  std::uint32_t compression() const { return u32(30); }
  std::uint32_t imageSize() const { return u32(34); }
  std::uint32_t xResolution() const { return u32(38); }
  std::uint32_t yResolution() const { return u32(42); }
  std::uint32_t coloursUsed() const { return u32(46); }
  std::uint32_t importantColours() const { return u32(50); }

  std::size_t rowStride() const {
    std::size_t row = std::size_t(width()) * (bitsPerPixel() / 8);
    return (row + 3) / 4 * 4;
  }
  // Byte `channel` of pixel (x, y), y counted from the top row of the picture.
  std::uint32_t pixel(int x, int y, int channel = 0) const {
    std::size_t row = std::size_t(height() - 1 - y);
    return byte(dataOffset() + row * rowStride() + std::size_t(x) * (bitsPerPixel() / 8) + std::size_t(channel));
  }
  // The picture's 8-bit indexes, top row first, without padding.
  std::string indexes() const {
    std::string out;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) out.push_back(static_cast<char>(pixel(x, y)));
    return out;
  }
};

}  // namespace klq::test
