#include "platform/Text.h"

#include <gtest/gtest.h>

#include <random>

using namespace klq;

TEST(Text, SplitLinesTable) {
  struct Case {
    std::string in;
    std::vector<std::string> out;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitLines(c.in), c.out) << c.in;
    EXPECT_EQ(linesCrLf(c.in), joinLinesCrLf(c.out)) << c.in;  // the one-pass form agrees
  }
}

TEST(Text, UnescapeTurnsBackslashPairsIntoLineBreaks) {
  EXPECT_EQ(unescape("a\\\\b"), "a\r\nb");
  EXPECT_EQ(unescape("a\\b"), "a\\b");
  EXPECT_EQ(unescape("\\\\\\"), "\r\n\\");
  EXPECT_EQ(unescape("\\\\\\\\"), "\r\n\r\n");
}

TEST(Text, CompareIgnoreCaseFoldsAsciiOnly) {
  EXPECT_EQ(compareIgnoreCase("ABC", "abc"), 0);
  EXPECT_LT(compareIgnoreCase("a", "B"), 0);
  EXPECT_LT(compareIgnoreCase("ab", "abc"), 0);
  // '_' (0x5F) sorts after capitals folded to small letters? No: after folding,
  // "a" is 0x61 and '_' is 0x5F, so '_' comes first.
  EXPECT_LT(compareIgnoreCase("_", "A"), 0);
  EXPECT_FALSE(equalsIgnoreCase("\xC4", "\xE4"));
}

TEST(Text, ParseInt32) {
  int v = 0;
  EXPECT_TRUE(parseInt32("-12", v));
  EXPECT_EQ(v, -12);
  EXPECT_TRUE(parseInt32("+7", v));
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(parseInt32("2147483647", v));
  EXPECT_TRUE(parseInt32("-2147483648", v));
  EXPECT_EQ(v, -2147483648LL);
  for (const char* bad : {"", "-", "1a", " 1", "2147483648", "1.0"})
    EXPECT_FALSE(parseInt32(bad, v)) << bad;
}

TEST(LineAssembler, PiecesOfAnySizeGiveTheLinesOfTheWhole) {
  std::mt19937 rng(5);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\r', ' '};
  for (int round = 0; round < 600; ++round) {
    std::string t;
    const int n = int(rng() % 30);
    for (int i = 0; i < n; ++i) t += alphabet[rng() % 6];
    std::vector<std::string> whole, pieces;
    forEachLine(t, [&](std::string_view l) { whole.emplace_back(l); });
    ASSERT_EQ(whole, splitLines(t)) << round;
    LineAssembler lines;
    auto collect = [&](std::string_view l) { pieces.emplace_back(l); };
    for (size_t at = 0; at < t.size();) {
      const size_t len = rng() % 4;  // empty pieces too
      lines.feed(std::string_view(t).substr(at, len), collect);
      at += len;
    }
    lines.finish(collect);
    ASSERT_EQ(pieces, whole) << round;
  }
}
