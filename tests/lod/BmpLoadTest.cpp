// The BMP files of the decoders load in the toolkit's image reader with the colours
// that the palettes and pixels give.
#include "lod/LOD.h"
#include "support/LodFixture.h"

#include <QImage>
#include <gtest/gtest.h>

using klq::lod::TLOD;
using namespace klq::test::lodfix;

namespace {

QImage load(const std::string& bmp) {
  QImage img;
  EXPECT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(bmp.data()), static_cast<int>(bmp.size()), "BMP"));
  return img;
}

// testPalette(): entry i is (i, 255 - i, i ^ 0x55).
QRgb paletteColour(int i) { return qRgb(i, 255 - i, i ^ 0x55); }

}  // namespace

TEST(BmpLoad, PcxPicturesOfBothDepths) {
  TLOD lod;
  std::string bmp;
  ASSERT_TRUE(lod.loadMember(pcx8(5, 2, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", testPalette())));
  ASSERT_TRUE(lod.pcxToBmp(bmp));
  QImage img = load(bmp);
  ASSERT_EQ(img.size(), QSize(5, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(img.pixel(x, y), paletteColour(1 + y * 5 + x)) << x << "," << y;

  // 24-bit pixels are stored blue, green, red like the BMP rows they are copied into.
  std::string px;
  for (int i = 0; i < 5 * 2; ++i) px += std::string{char(10 * i), char(10 * i + 1), char(10 * i + 2)};
  ASSERT_TRUE(lod.loadMember(pcx24(5, 2, px)));
  ASSERT_TRUE(lod.pcxToBmp(bmp));
  img = load(bmp);
  ASSERT_EQ(img.size(), QSize(5, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) {
      const int i = y * 5 + x;
      EXPECT_EQ(img.pixel(x, y), qRgb(10 * i + 2, 10 * i + 1, 10 * i)) << x << "," << y;
    }
}

TEST(BmpLoad, DefFramesRawAndRunLength) {
  std::string raw;
  for (int i = 0; i < 1024; ++i) raw.push_back(static_cast<char>(i % 251));
  struct Case {
    int w, h;
    DefFrame frame;
  } cases[] = {
      {32, 32, DefFrame{0, 32, 32, 0, 0, raw}},  // the odd 2103 file size must not matter
      {5, 3, DefFrame{1, 2, 2, 1, 1, rowTableBody(4, 5, 1, {"\x05\x01", std::string("\xff\x01\x07\x08", 4)})}},
  };
  for (const auto& c : cases) {
    DefSprite s;
    s.w = c.w;
    s.h = c.h;
    s.groups = {{c.frame}};
    TLOD lod;
    ASSERT_TRUE(lod.loadMember(buildDef(s)));
    std::string bmp;
    ASSERT_TRUE(lod.defFrameToBmp(1, bmp));
    QImage img = load(bmp);
    ASSERT_EQ(img.size(), QSize(c.w, c.h));
    if (c.frame.format == 0) {
      for (int i = 0; i < 1024; i += 97) EXPECT_EQ(img.pixel(i % 32, i / 32), paletteColour(i % 251)) << i;
    } else {
      EXPECT_EQ(img.pixel(0, 0), paletteColour(0));
      EXPECT_EQ(img.pixel(1, 1), paletteColour(5));
      EXPECT_EQ(img.pixel(2, 2), paletteColour(8));
      EXPECT_EQ(img.pixel(4, 2), paletteColour(0));
    }
  }
}
