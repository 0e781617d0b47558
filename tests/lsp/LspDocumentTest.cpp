// Documents in the code page: positions in the client's units (UTF-16 with characters
// outside the Basic Multilingual Plane, or UTF-8), incremental changes, and characters
// the code page cannot hold kept as one unknown byte each.
#include "lsp/LspDocument.h"

#include <gtest/gtest.h>

#include "editor/CodePage.h"

namespace {

using klq::lsp::LspDocument;
using klq::lsp::Position;
using klq::lsp::PositionEncoding;

const klq::CodePage& page() { return klq::CodePage::standard(); }

// "é" and "€" are in the page (1 byte each), "😀" and "Ж" are not.
const char* const kText = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xD0\x96z\r\nsecond\rthird\n";

TEST(LspDocument, HoldsTheTextInTheCodePage) {
  LspDocument d(page(), PositionEncoding::Utf16);
  d.setText(kText);
  EXPECT_EQ(d.bytes(), "a\xE9\x80??z\r\nsecond\rthird\n");
  ASSERT_EQ(d.unknowns().size(), 2u);
  EXPECT_EQ(d.unknowns()[0], std::make_pair(std::size_t(3), char32_t(0x1F600)));
  EXPECT_EQ(d.unknowns()[1], std::make_pair(std::size_t(4), char32_t(0x416)));
  EXPECT_EQ(d.lineCount(), 4);
}

TEST(LspDocument, ConvertsPositionsExactly) {
  struct Case {
    PositionEncoding encoding;
    long character;  // of "z" on the first line
  };
  for (const Case c : {Case{PositionEncoding::Utf16, 6}, Case{PositionEncoding::Utf8, 12}}) {
    LspDocument d(page(), c.encoding);
    d.setText(kText);
    EXPECT_EQ(d.offsetOf({0, c.character}), 5u);
    EXPECT_EQ(d.positionOf(5).character, c.character);
    EXPECT_EQ(d.offsetOf({0, 999}), 6u);  // past the end: the line's end
    EXPECT_EQ(d.offsetOf({1, 2}), 10u);
    EXPECT_EQ(d.positionOf(10).line, 1);
    EXPECT_EQ(d.offsetOf({2, 0}), 15u);   // after a lone CR
    EXPECT_EQ(d.offsetOf({9, 0}), d.bytes().size());
  }
}

TEST(LspDocument, AppliesIncrementalChanges) {
  LspDocument d(page(), PositionEncoding::Utf16);
  d.setText(kText);
  // Replace "€😀" (three UTF-16 units) by "Ω" (not in the page) and "!".
  d.replace({0, 2}, {0, 5}, "\xCE\xA9!");
  EXPECT_EQ(d.bytes(), "a\xE9?!?z\r\nsecond\rthird\n");
  ASSERT_EQ(d.unknowns().size(), 2u);
  EXPECT_EQ(d.unknowns()[0], std::make_pair(std::size_t(2), char32_t(0x3A9)));
  EXPECT_EQ(d.unknowns()[1], std::make_pair(std::size_t(4), char32_t(0x416)));  // moved along
  // A line break removed and one typed.
  d.replace({0, 6}, {1, 0}, "");
  EXPECT_EQ(d.bytes(), "a\xE9?!?zsecond\rthird\n");
  d.replace({0, 7}, {0, 7}, "\n");
  EXPECT_EQ(d.bytes(), "a\xE9?!?zs\necond\rthird\n");
  EXPECT_EQ(d.lineCount(), 4);
  EXPECT_EQ(d.offsetOf({1, 0}), 8u);
  // Deleting the unknown characters leaves none behind.
  d.replace({0, 2}, {0, 5}, "");
  EXPECT_TRUE(d.unknowns().empty());
}

TEST(LspDocument, MalformedUtf8IsOneUnknownCharacterPerBadByte) {
  LspDocument d(page(), PositionEncoding::Utf8);
  d.setText("a\xFF\xC3z");
  EXPECT_EQ(d.bytes().front(), 'a');
  EXPECT_EQ(d.bytes().back(), 'z');
  EXPECT_FALSE(d.unknowns().empty());
}

}  // namespace
