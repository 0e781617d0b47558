/*
 * Feeds picture and sprite members built in memory to a TLOD, decodes them to BMP and compares
 * headers, colour tables and pixels with expected values. The helpers decodePcx and decodeDef load
 * a member into a fresh TLOD on each call, so one case can't leave state for the next; a refusal
 * comes back as an empty string. BmpView reads the result and turns the bottom-up rows back into
 * top-down order. The two save tests keep one TLOD and a temporary folder instead, to see what
 * reaches the disk and what an older file there still holds.
 */
#include "BmpView.h"
#include "lod/LOD.h"
#include "support/LodFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using klq::lod::TLOD;
using klq::test::BmpView;
using klq::test::TempDir;
using namespace klq::test::lodfix;

namespace {

// Takes ints so that values above 127 and zeros can be listed without casts; a plain string
// literal converted to std::string would end at its first zero byte.
std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

// Entries follow the 14 + 40 header bytes, four bytes each in the order blue, green, red, zero:
// entry 1 is 0x54, 254, 1, 0. The 256 entries end at 54 + 1024 = 1078, the data offset of the
// 8-bit files. A failing ASSERT here leaves this helper, not the test that called it.
void expectColourTableFromTestPalette(const BmpView& b) {
  for (int i = 0; i < 256; ++i) {
    const std::size_t p = 54 + std::size_t(i) * 4;
    ASSERT_EQ(b.byte(p), std::uint32_t(i ^ 0x55)) << i;  // blue
    ASSERT_EQ(b.byte(p + 1), std::uint32_t(255 - i)) << i;  // green
    ASSERT_EQ(b.byte(p + 2), std::uint32_t(i)) << i;  // red
    ASSERT_EQ(b.byte(p + 3), 0u) << i;
  }
}

// The string is returned whether or not decoding worked, so a caller can check that a refused
// picture left nothing in it. The result flag goes to `ok` when a pointer is given.
std::string decodePcx(const std::string& member, bool* ok = nullptr) {
  TLOD lod;
  EXPECT_TRUE(lod.loadMember(member));
  std::string bmp;
  bool r = lod.pcxToBmp(bmp);
  if (ok) *ok = r;
  return bmp;
}

// Decodes frame `frame` of the sprite; "" when the decoder refuses.
std::string decodeDef(const std::string& member, std::uint16_t frame) {
  TLOD lod;
  EXPECT_TRUE(lod.loadMember(member));
  std::string bmp, why;
  // A refusal must leave the output empty and give a reason, so each "" a test compares with has
  // had both checked. Loading itself has to succeed even for damaged members; the decoder is what
  // refuses them.
  if (!lod.defFrameToBmp(frame, bmp, &why)) {
    EXPECT_TRUE(bmp.empty());
    EXPECT_FALSE(why.empty());
    return "";
  }
  return bmp;
}

// A sprite with a single one-frame group.
std::string oneFrame(std::int32_t w, std::int32_t h, const DefFrame& f, std::int32_t type = 0x42) {
  // The frame becomes number 1, since frames count from 1.
  DefSprite s;
  s.type = type;
  s.w = w;
  s.h = h;
  s.groups = {{f}};
  return buildDef(s);
}

}  // namespace

TEST(PcxDecoder, EightBitImageWithPaletteAndPaddedRows) {
  const std::string pixels = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const std::string bmp = decodePcx(pcx8(5, 2, pixels, testPalette()));
  BmpView b(bmp);
  EXPECT_EQ(b.type(), "BM");
  // The size fields count pixels without row padding: 1088 here, although the file asserted below
  // has 1078 + 16 = 1094 bytes.
  EXPECT_EQ(b.fileSize(), 10u + 1078u);
  EXPECT_EQ(b.reserved(), 0u);
  EXPECT_EQ(b.dataOffset(), 1078u);
  EXPECT_EQ(b.headerSize(), 40u);
  EXPECT_EQ(b.width(), 5);
  EXPECT_EQ(b.height(), 2);
  EXPECT_EQ(b.planes(), 1u);
  EXPECT_EQ(b.bitsPerPixel(), 8u);
  EXPECT_EQ(b.compression(), 0u);
  EXPECT_EQ(b.imageSize(), 10u);
  EXPECT_EQ(b.xResolution(), 800u);
  EXPECT_EQ(b.yResolution(), 600u);
  EXPECT_EQ(b.coloursUsed(), 0u);
  EXPECT_EQ(b.importantColours(), 0u);
  expectColourTableFromTestPalette(b);
  // Bottom row first, each row padded with 3 bytes to 8.
  ASSERT_EQ(bmp.size(), 1078u + 16u);
  // The second stored row starts at 1078 + 8 = 1086, after five pixels and three padding bytes.
  EXPECT_EQ(bmp.substr(1078, 5), bytes({6, 7, 8, 9, 10}));
  EXPECT_EQ(bmp.substr(1086, 5), bytes({1, 2, 3, 4, 5}));
}

TEST(PcxDecoder, TwentyFourBitRowsAreCopiedBottomUpWithPadding) {
  struct Case {
    int w, h;
    std::size_t pad;
  } cases[] = {{5, 2, 1}, {4, 2, 0}, {1, 3, 1}, {2, 1, 2}};
  // The widths give rows of 15, 12, 3 and 6 bytes, which need 1, 0, 1 and 2 bytes to reach a
  // multiple of 4.
  for (const auto& c : cases) {
    std::string pixels;
    for (int i = 0; i < c.w * c.h * 3; ++i) pixels.push_back(static_cast<char>(i + 1));
    // Exactly S + 12 bytes: 24-bit, whatever else the header says.
    const std::string bmp = decodePcx(pcx24(c.w, c.h, pixels));
    BmpView b(bmp);
    const std::uint32_t s = static_cast<std::uint32_t>(pixels.size());
    EXPECT_EQ(b.type(), "BM");
    // Padding is left out of this field too: the 5 x 2 picture has s = 30 and gives 84, while the
    // file is 54 + 2 * 16 = 86 bytes long.
    EXPECT_EQ(b.fileSize(), s + 54);
    EXPECT_EQ(b.dataOffset(), 54u);
    EXPECT_EQ(b.headerSize(), 40u);
    EXPECT_EQ(b.width(), c.w);
    EXPECT_EQ(b.height(), c.h);
    EXPECT_EQ(b.planes(), 1u);
    EXPECT_EQ(b.bitsPerPixel(), 24u);
    EXPECT_EQ(b.compression(), 0u);
    EXPECT_EQ(b.imageSize(), s);
    EXPECT_EQ(b.xResolution(), 800u);
    EXPECT_EQ(b.yResolution(), 600u);
    EXPECT_EQ(b.coloursUsed(), 0u);
    const std::size_t row = std::size_t(c.w) * 3;
    ASSERT_EQ(bmp.size(), 54 + (row + c.pad) * std::size_t(c.h)) << c.w;
    for (int y = 0; y < c.h; ++y)  // stored row k is picture row h-1-k
      EXPECT_EQ(bmp.substr(54 + std::size_t(y) * (row + c.pad), row), pixels.substr(std::size_t(c.h - 1 - y) * row, row));
  }
}

TEST(PcxDecoder, RefusesImagesItCannotDraw) {
  const std::string pal = testPalette();
  std::string shortPixels = pcx8(5, 2, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "");
  shortPixels.resize(12 + 7);  // S says 10 bytes; 7 are there
  // The last case is chosen for its overflow: 0x7fffffff squared is 1 modulo 2^32, exactly the one
  // pixel byte supplied, so a size check done in 32 bits would let it through.
  struct Case {
    const char* what;
    std::string member;
  } cases[] = {
      {"shorter than S + 12", shortPixels},
      {"shorter than its header", "\x05\x00"},
      {"empty", ""},
      {"zero width", pcx8(0, 2, bytes({1, 2}), pal)},
      {"negative height", pcx8(2, -1, bytes({1, 2}), pal)},
      {"8-bit W x H beyond S", pcx8(5, 2, bytes({1, 2, 3, 4}), pal)},
      {"24-bit W x H x 3 beyond S", pcx24(2, 2, bytes({1, 2, 3, 4, 5, 6}))},
      {"huge sizes", pcx8(0x7fffffff, 0x7fffffff, bytes({1}), pal)},
  };
  for (const auto& c : cases) {
    // Starts as true, so the expectation below can pass just when the decoder's false has been
    // stored here.
    bool ok = true;
    EXPECT_TRUE(decodePcx(c.member, &ok).empty()) << c.what;
    EXPECT_FALSE(ok) << c.what;
  }
}

TEST(PcxDecoder, SaveWritesTheBmpOrLeavesTheOlderFile) {
  TempDir dir;
  TLOD lod;
  const std::string out = dir.write("pic.bmp", "older");
  // Fifteen bytes keep the 12-byte header and 3 of the 12 pixel bytes, so decoding fails. The
  // older file must survive, which means that the target may not be emptied before decoding has
  // succeeded.
  ASSERT_TRUE(lod.loadMember(pcx24(2, 2, std::string(12, 'x')).substr(0, 15)));
  EXPECT_FALSE(lod.SavePcxAsBmp(out));
  EXPECT_EQ(dir.read("pic.bmp"), "older");

  const std::string member = pcx8(3, 1, bytes({7, 8, 9}), testPalette());
  ASSERT_TRUE(lod.loadMember(member));
  ASSERT_TRUE(lod.SavePcxAsBmp(out));
  EXPECT_EQ(dir.read("pic.bmp"), decodePcx(member));
  std::string why;
  // `out` is a regular file by now, so no file can be created beneath it; this covers a failed
  // write after a good decode.
  EXPECT_FALSE(lod.SavePcxAsBmp(out + "/under-a-file.bmp", &why));
  EXPECT_FALSE(why.empty());
}

TEST(DefDecoder, FormatOneBlockLandsAtItsPlaceInTheFullPicture) {
  // The frame fields are format, block width, block height, left, top and body. In format 1 a pair
  // (code, m) paints m + 1 pixels: 5,1 gives 5 5, and 255,1 copies the next two bytes, 7 8. The
  // block sits at column 1, row 1, and the pixels around it stay 0.
  DefFrame f{1, 2, 2, 1, 1, rowTableBody(4, 5, 1, {bytes({5, 1}), bytes({255, 1, 7, 8})})};
  const std::string bmp = decodeDef(oneFrame(5, 3, f), 1);
  ASSERT_FALSE(bmp.empty());
  BmpView b(bmp);
  EXPECT_EQ(b.type(), "BM");
  // Again without padding: 1093, while the file is 1078 + 24 = 1102 bytes. Image size, resolution
  // and colours used also differ from what the PCX decoder writes, so the two headers can't share
  // one set of expected values.
  EXPECT_EQ(b.fileSize(), 15u + 1078u);
  EXPECT_EQ(b.reserved(), 0u);
  EXPECT_EQ(b.dataOffset(), 1078u);
  EXPECT_EQ(b.headerSize(), 40u);
  EXPECT_EQ(b.width(), 5);
  EXPECT_EQ(b.height(), 3);
  EXPECT_EQ(b.planes(), 1u);
  EXPECT_EQ(b.bitsPerPixel(), 8u);
  EXPECT_EQ(b.compression(), 0u);
  EXPECT_EQ(b.imageSize(), 0u);
  EXPECT_EQ(b.xResolution(), 65536u);
  EXPECT_EQ(b.yResolution(), 65536u);
  EXPECT_EQ(b.coloursUsed(), 256u);
  EXPECT_EQ(b.importantColours(), 0u);
  expectColourTableFromTestPalette(b);
  ASSERT_EQ(bmp.size(), 1078u + 3 * 8);  // rows of 5 padded to 8
  EXPECT_EQ(b.indexes(), bytes({0, 0, 0, 0, 0,  //
                                0, 5, 5, 0, 0,  //
                                0, 7, 8, 0, 0}));
}

// In formats 2 and 3 the top three bits of a byte select the code and the low five bits hold the
// length minus one. So 0x41 is code 2 for 2 pixels and 0xe0 is code 7, one raw pixel. Format 3
// paints the code itself, whereas format 2 paints 2 for codes 1 to 6.
TEST(DefDecoder, RunCodesOfEachFormat) {
  struct Case {
    const char* what;
    int format;
    int fw;
    std::string codes;
    std::string row;  // the picture's first pixels
  } cases[] = {
      {"f1 code 255 length 0: one raw pixel", 1, 1, bytes({255, 0, 9}), bytes({9, 0})},
      {"f1 run of m+1", 1, 3, bytes({3, 2}), bytes({3, 3, 3, 0})},
      {"f1 run past fw only ends the row", 1, 2, bytes({4, 5}), bytes({4, 4, 4, 4, 4, 4, 0})},
      {"f1 runs and raw mixed", 1, 4, bytes({1, 0, 255, 1, 8, 9, 0, 0}), bytes({1, 8, 9, 0, 0})},
      {"f2 code 0 paints one pixel 0", 2, 2, bytes({0, 0xe0, 9}), bytes({0, 9, 0})},
      {"f2 codes 32-223 paint 2", 2, 5, bytes({0x41, 0xc2}), bytes({2, 2, 2, 2, 2, 0})},
      {"f2 code 63: 32 pixels", 2, 32, bytes({63}), std::string(32, '\2') + '\0'},
      {"f2 code 255: 32 raw", 2, 32, bytes({255}) + std::string(32, '\x33'), std::string(32, '\x33') + '\0'},
      {"f3 code k paints k", 3, 32, bytes({0x41, 0x62, 0xc0, 0xa0, 0x19}), bytes({2, 2, 3, 3, 3, 6, 5, 0})},
      {"f3 code 255: 32 raw", 3, 32, bytes({255}) + std::string(32, '\x44'), std::string(32, '\x44') + '\0'},
  };
  for (const auto& c : cases) {
    // Format 1 has four-byte table entries, here one per picture column; formats 2 and 3 have
    // two-byte entries. The picture is 40 wide, more than the longest run of 32, so the 0 that
    // ends each expected row shows where painting stopped.
    std::string body = c.format == 1 ? rowTableBody(4, 40, 1, {c.codes}) : rowTableBody(2, 1, 1, {c.codes});
    const std::string bmp = decodeDef(oneFrame(40, 1, DefFrame{c.format, c.fw, 1, 0, 0, body}), 1);
    ASSERT_FALSE(bmp.empty()) << c.what;
    EXPECT_EQ(BmpView(bmp).indexes().substr(0, c.row.size()), c.row) << c.what;
  }
}

TEST(DefDecoder, RowStartsComeFromTheRowTables) {
  // Format 2: one entry per sprite row; rows stored in reverse order.
  {
    // Starts count from the beginning of the table, which takes bytes 0 to 3. Row 0 starts at 5,
    // where 0xe2 copies 7 8 9; row 1 starts at 4, where 0x22 paints three 2s.
    std::string body;
    put16(body, 5);
    put16(body, 4);
    body += bytes({0x22, 0xe2, 7, 8, 9});
    const std::string bmp = decodeDef(oneFrame(3, 2, DefFrame{2, 3, 2, 0, 0, body}), 1);
    EXPECT_EQ(BmpView(bmp).indexes(), bytes({7, 8, 9, 2, 2, 2}));
  }
  // Format 3: fw 64 gives two segments per row; row y starts at entry 2y and the
  // second segment's entry is not used for the start.
  {
    // The four entries fill 8 bytes. Row 0 starts at 8 with two 0xdf bytes, each 32 pixels of 6;
    // row 1 starts at 10 with two 0xbf bytes, each 32 pixels of 5. Using a 999 as a start would
    // lead past the body.
    std::string body;
    put16(body, 8);
    put16(body, 999);
    put16(body, 10);
    put16(body, 999);
    body += bytes({0xdf, 0xdf, 0xbf, 0xbf});
    const std::string bmp = decodeDef(oneFrame(64, 2, DefFrame{3, 64, 2, 0, 0, body}), 1);
    EXPECT_EQ(BmpView(bmp).indexes(), std::string(64, '\6') + std::string(64, '\5'));
  }
}

TEST(DefDecoder, Type153DrawsFormatOneOverTheWholeWidthFromTheTopLeft) {
  // The frame header's block (1 x 1 at 1,2) is ignored; the rows are found 8 bytes
  // earlier than the table entry says.
  std::string body;
  // The entry says 20 and the data is at 20 - 8 = 12, right after the three table entries. The
  // other entries are 0, yet the second row is 4 5 6, read straight on from the end of the first.
  put32(body, 12 + 8);
  put32(body, 0);
  put32(body, 0);
  body += bytes({1, 2, 255, 2, 4, 5, 6});
  const std::string bmp = decodeDef(oneFrame(3, 5, DefFrame{1, 1, 1, 1, 2, body}, 153), 1);
  ASSERT_FALSE(bmp.empty());
  EXPECT_EQ(BmpView(bmp).indexes(), bytes({1, 1, 1, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(DefDecoder, RawFormatFillsA32By32Sprite) {
  // The block fields of the frame are all 0 here: a raw frame takes its size from the sprite, and
  // its 1024 bytes are the 32 x 32 pixels in order from the top row.
  std::string raw;
  for (int i = 0; i < 1024; ++i) raw.push_back(static_cast<char>(i * 7));
  const std::string bmp = decodeDef(oneFrame(32, 32, DefFrame{0, 0, 0, 0, 0, raw}), 1);
  ASSERT_FALSE(bmp.empty());
  BmpView b(bmp);
  EXPECT_EQ(b.fileSize(), 2103u);
  EXPECT_EQ(b.width(), 32);
  EXPECT_EQ(b.height(), 32);
  EXPECT_EQ(b.indexes(), raw);
  // Any other sprite size has no room for a raw block.
  EXPECT_EQ(decodeDef(oneFrame(32, 16, DefFrame{0, 0, 0, 0, 0, raw}), 1), "");
  // 64 x 16 is also 1024 pixels, so the refusal depends on the sides being 32 and not on the pixel
  // count.
  EXPECT_EQ(decodeDef(oneFrame(64, 16, DefFrame{0, 0, 0, 0, 0, raw}), 1), "");
}

TEST(DefDecoder, FramesAreNumberedAcrossGroups) {
  // 1 x 1 frames whose one pixel is their label.
  auto labelled = [](int label) { return DefFrame{2, 1, 1, 0, 0, rowTableBody(2, 1, 1, {bytes({0xe0, label})})}; };
  DefSprite plain;
  plain.w = plain.h = 1;
  plain.groups = {{labelled(11), labelled(12), labelled(13)}, {labelled(21), labelled(22)}};
  DefSprite gap = plain;  // offsets not right after the names: found by the search
  gap.gapAfterNames = 5;
  DefSprite empty = plain;  // an empty group in between
  empty.groups.insert(empty.groups.begin() + 1, std::vector<DefFrame>{});

  // Numbers run on from group to group, so with three frames in the first group number 4 is the
  // first of the next filled one. Number 0 is accepted as well and gives 21, the first frame of
  // the last group, in these three sprites.
  for (const DefSprite* s : {&plain, &gap, &empty}) {
    const std::string def = buildDef(*s);
    struct Case {
      std::uint16_t frame;
      int label;
    } cases[] = {{1, 11}, {3, 13}, {4, 21}, {5, 22}, {0, 21}};
    for (const auto& c : cases) {
      const std::string bmp = decodeDef(def, c.frame);
      ASSERT_FALSE(bmp.empty()) << c.frame;
      EXPECT_EQ(BmpView(bmp).pixel(0, 0), std::uint32_t(c.label)) << c.frame;
    }
    // Five frames exist, so 6 is the first number past the end and 65535 the largest the parameter
    // can hold.
    EXPECT_EQ(decodeDef(def, 6), "");
    EXPECT_EQ(decodeDef(def, 65535), "");
  }
}

TEST(DefDecoder, AtMostThreeHundredFrames) {
  auto sprite = [](int a, int b) {
    DefSprite s;
    s.w = s.h = 1;
    const DefFrame f{2, 1, 1, 0, 0, rowTableBody(2, 1, 1, {bytes({0xe0, 42})})};
    s.groups = {std::vector<DefFrame>(std::size_t(a), f), std::vector<DefFrame>(std::size_t(b), f)};
    return buildDef(s);
  };
  // The limit applies to the sum over the groups, not to the number asked for: 150 + 150 still
  // gives frame 300, but with 301 frames even frame 1 is refused.
  EXPECT_NE(decodeDef(sprite(150, 150), 300), "");
  EXPECT_EQ(decodeDef(sprite(150, 151), 1), "");
}

TEST(DefDecoder, RoundTripOfEveryRunLengthFormat) {
  const int W = 64, H = 40;
  // Mixes zeros, 2s, values 1 to 6 and arbitrary bytes, so that rows contain pixels the codes of
  // formats 2 and 3 can paint as well as ones that must be stored raw.
  auto value = [](int x, int y) -> char {
    if ((x / 3 + y) % 9 == 0) return 0;
    if ((x * y) % 7 < 2) return 2;
    if ((x + y) % 5 == 0) return static_cast<char>(1 + (x + y) % 6);
    return static_cast<char>((x + 3 * y) % 256);
  };
  // The third block ends exactly at the picture's edges, 31 + 33 = 64 and 31 + 9 = 40. Its width
  // of 33 is also one more than a single format 2 code can cover.
  struct Case {
    int format, fw, fh, left, top;
  } cases[] = {{1, 30, 20, 5, 7}, {1, 64, 40, 0, 0}, {2, 33, 9, 31, 31}, {3, 64, 40, 0, 0}, {3, 32, 12, 17, 3}};
  for (const auto& c : cases) {
    std::vector<std::string> rows;
    std::string expect(std::size_t(W * H), '\0');
    for (int y = 0; y < c.fh; ++y) {
      std::string px;
      for (int x = 0; x < c.fw; ++x) {
        px.push_back(value(x, y));
        expect[std::size_t((c.top + y) * W + c.left + x)] = value(x, y);
      }
      rows.push_back(c.format == 1 ? encodeFormat1Row(px) : c.format == 2 ? encodeFormat2Row(px) : encodeFormat3Row(px));
    }
    // The table sizes differ by format: W entries for format 1, H for format 2, and for format 3
    // one per 32-pixel segment of H rows, so 2 * 40 = 80 for a 64-wide block.
    std::string body = c.format == 1   ? rowTableBody(4, W, 1, rows)
                       : c.format == 2 ? rowTableBody(2, H, 1, rows)
                                       : rowTableBody(2, (c.fw / 32) * H, c.fw / 32, rows);
    const std::string bmp = decodeDef(oneFrame(W, H, DefFrame{c.format, c.fw, c.fh, c.left, c.top, body}), 1);
    ASSERT_FALSE(bmp.empty()) << c.format;
    EXPECT_EQ(BmpView(bmp).indexes(), expect) << "format " << c.format << " at " << c.left << "," << c.top;
  }
}

TEST(DefDecoder, DamagedSpritesGiveNoPicture) {
  const DefFrame ok{2, 2, 2, 0, 0, rowTableBody(2, 2, 1, {bytes({0x21}), bytes({0x21})})};
  const std::string good = oneFrame(2, 2, ok);
  // The undamaged sprite must decode first; otherwise the refusals below would prove nothing about
  // the damage.
  ASSERT_NE(decodeDef(good, 1), "");

  auto withFrame = [](std::int32_t w, std::int32_t h, DefFrame f) { return oneFrame(w, h, f); };
  // Only the first offset of a group is checked for a plausible format, so an unknown
  // format is put on the second frame.
  auto secondFrame = [&ok](DefFrame f) {
    DefSprite s;
    s.w = s.h = 2;
    s.groups = {{ok, f}};
    return buildDef(s);
  };
  DefSprite noGroups;
  noGroups.w = noGroups.h = 2;
  noGroups.groups = {{ok}};
  noGroups.groupCountField = 256;  // only the low byte counts: no groups
  DefSprite negative = noGroups;
  negative.groupCountField.reset();
  std::string negativeCount = buildDef(negative);
  // The first group begins at 784, where the header ends, and its frame count is 4 bytes further
  // in; four 0xff bytes make it -1.
  negativeCount.replace(784 + 4, 4, bytes({0xff, 0xff, 0xff, 0xff}));

  // "offsets not found" cuts the member after the 16-byte group head, one 13-byte name and two
  // bytes of the first offset. "too many pixels" asks for 10^10, more than 32 bits can hold.
  struct Case {
    const char* what;
    std::string member;
    std::uint16_t frame;
  } cases[] = {
      {"frame beyond the count", good, 2},
      {"group count 256", buildDef(noGroups), 1},
      {"group count 256, frame 0", buildDef(noGroups), 0},
      {"negative frame count", negativeCount, 1},
      {"offsets not found", good.substr(0, 784 + 16 + 13 + 2), 1},
      {"header only", good.substr(0, 784), 0},
      {"empty member", "", 0},
      {"format 4", secondFrame(DefFrame{4, 2, 2, 0, 0, ok.body}), 2},
      {"format -1", secondFrame(DefFrame{-1, 2, 2, 0, 0, ok.body}), 2},
      {"block below the picture", withFrame(2, 2, DefFrame{2, 2, 2, 0, 2, ok.body}), 1},
      {"block before the picture", withFrame(2, 2, DefFrame{2, 2, 2, -1, 0, ok.body}), 1},
      {"many rows on a small picture", withFrame(2, 2, DefFrame{1, 1, 0x7fffffff, 0, 0, rowTableBody(4, 2, 1, {std::string(64, '\0')})}), 1},
      {"row table pointing past the member", withFrame(2, 2, DefFrame{2, 2, 2, 0, 0, bytes({0xf0, 0xff, 0xf0, 0xff})}), 1},
      {"rows cut short", withFrame(2, 2, DefFrame{3, 64, 2, 0, 0, bytes({4, 0, 4, 0, 0x21})}), 1},
      {"zero width", withFrame(0, 2, ok), 1},
      {"negative height", withFrame(2, -2, ok), 1},
      {"too many pixels", withFrame(100000, 100000, ok), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeDef(c.member, c.frame), "") << c.what;
}

TEST(DefDecoder, SaveWritesTheBmpOrLeavesTheOlderFile) {
  TempDir dir;
  TLOD lod;
  const std::string out = dir.write("frame.bmp", "older");
  const DefFrame ok{2, 1, 1, 0, 0, rowTableBody(2, 1, 1, {bytes({0x20})})};
  // Format 7 is refused while decoding, so the older file has to stay as it was.
  ASSERT_TRUE(lod.loadMember(oneFrame(1, 1, DefFrame{7, 1, 1, 0, 0, ok.body})));
  EXPECT_FALSE(lod.SaveDefFrameAsBmp(1, out));
  EXPECT_EQ(dir.read("frame.bmp"), "older");

  const std::string member = oneFrame(1, 1, ok);
  ASSERT_TRUE(lod.loadMember(member));
  ASSERT_TRUE(lod.SaveDefFrameAsBmp(1, out));
  EXPECT_EQ(dir.read("frame.bmp"), decodeDef(member, 1));
}
