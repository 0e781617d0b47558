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

TEST(Text, SplitLinesAgreesWithByteByByteSplittingOnLongTexts) {
  // The reference: the rule read one byte at a time.
  auto reference = [](std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '\r' || c == '\n') {
        lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = ++i;
      } else {
        ++i;
      }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
  };
  // Bytes next to CR and LF, high bytes whose low bits are CR or LF, NUL; texts longer
  // than the eight-byte steps of the scan, with breaks at every offset within a step.
  const char alphabet[] = {'a', 'a', 'a', 'a', '\r', '\n', '\x0B', '\x0C', '\x8A', '\x8D', '\0', '\x09', '\x0E'};
  std::mt19937 rng(11);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    const size_t len = rng() % 40;
    for (size_t i = 0; i < len; ++i) text += alphabet[rng() % sizeof alphabet];
    ASSERT_EQ(splitLines(text), reference(text)) << round;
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

TEST(Text, CompareIgnoreCaseAgreesWithByteByByteFolding) {
  // Bytes around the capitals and the small letters, high bytes whose low seven bits are
  // capitals, over lengths that cross the eight-byte steps of the comparison.
  const char alphabet[] = {'@', 'A', 'M', 'Z', '[', '`', 'a', 'z', '{', '_', '0',
                           '\x80', '\xC1', '\xDA', '\xE1', '\xFF', '\x01'};
  auto reference = [](std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      unsigned char x = static_cast<unsigned char>(toLowerAscii(a[i]));
      unsigned char y = static_cast<unsigned char>(toLowerAscii(b[i]));
      if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  };
  std::mt19937 rng(7);
  for (int round = 0; round < 20000; ++round) {
    std::string a;
    const size_t len = rng() % 20;
    for (size_t i = 0; i < len; ++i) a += alphabet[rng() % sizeof alphabet];
    // Mostly a near copy, so that long equal prefixes and case-only changes are common.
    std::string b = a;
    if (!b.empty() && rng() % 4 != 0) {
      const size_t at = rng() % b.size();
      b[at] = rng() % 2 ? toUpperAscii(b[at]) : alphabet[rng() % sizeof alphabet];
      if (rng() % 3 == 0) b.resize(rng() % (b.size() + 1));
    }
    ASSERT_EQ(compareIgnoreCase(a, b), reference(a, b)) << a << " / " << b;
    ASSERT_EQ(compareIgnoreCase(b, a), reference(b, a)) << b << " / " << a;
  }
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
