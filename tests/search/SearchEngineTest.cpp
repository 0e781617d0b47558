/*
 * Runs the search engine on plain strings, with no editor or window involved. Texts are bytes in a
 * code page, positions start at 1 and range ends are exclusive. Most rules are rows of two tables:
 * a find row compares the list of occurrences, and a replace row compares the count and the text
 * obtained by applying the result. The code page passed to a search decides which letters fold
 * together. The remaining tests cover option flags, lower-casing, UTF-8 spans and the search
 * history, and no test depends on another.
 */
#include "search/SearchEngine.h"
#include "search/SearchHistory.h"

#include "editor/CodePage.h"

#include <gtest/gtest.h>

namespace klq::search {
namespace {

using Occ = std::vector<Occurrence>;

// The default page for the tables, where for example C4 and E4 are the capital and small form of
// one letter.
const CodePage& cp1252() { return CodePage::standard(); }
// The lookup returns a pointer that is dereferenced at once, so the name must be one that the code
// page list knows.
const CodePage& cp1251() { return *CodePage::byName("windows-1251"); }

// One row of the find table. Positions start at 1, which leaves 0 free to mean "from the
// beginning" or "to the end".
struct FindCase {
  const char* name;
  std::string text;
  std::string pattern;
  SearchOptions options;
  int start, end;  // 0 = whole text
  Occ expected;    // in the order repeated searches visit them
  // Null selects the default page, so only a row that needs another page names one.
  const CodePage* page = nullptr;
};

// In "cat cats scat cat_ cat" the whole-word search keeps only 1 and 20, because letters and the
// underscore next to a candidate rule it out. In the range 2 to 6 of "abcabc" the second "abc"
// begins inside at 4 but ends at 7, so it does not count.
TEST(SearchEngine, RulesTable) {
  // The three flags are, in order, match case, whole word and backwards.
  const SearchOptions any{}, exact{true, false, false}, word{false, true, false},
      back{false, false, true}, wordBack{false, true, true};
  // The direction decides which overlapping occurrence wins. In "aaa" the forward search for "aa"
  // takes 1 to 3 and goes on at 3, where one letter is left. The backward search takes 2 to 4 and
  // has only the first letter left.
  const FindCase cases[] = {
      {"plain forward", "abc abc\r\n", "abc", any, 0, 0, {{1, 4}, {5, 8}}},
      {"case folded ASCII", "Abc aBC\r\n", "abc", any, 0, 0, {{1, 4}, {5, 8}}},
      {"match case", "Abc abc\r\n", "abc", exact, 0, 0, {{5, 8}}},
      {"code page letters fold", "\xC4pfel \xE4pfel\r\n", "\xE4pfel", any, 0, 0,
       {{1, 6}, {7, 12}}},
      {"S caron folds", "\x8A" "a \x9A" "a\r\n", "\x9A" "a", any, 0, 0, {{1, 3}, {4, 6}}},
      {"Y diaeresis folds to its small letter", "\x9F \xFF\r\n", "\xFF", any, 0, 0, {{1, 2}, {3, 4}}},
      {"match case keeps code page letters apart", "\xC4 \xE4\r\n", "\xE4", exact, 0, 0, {{3, 4}}},
      {"Cyrillic folds in windows-1251", "\xC4\xE0 \xE4\xE0\r\n", "\xE4\xE0", any, 0, 0,
       {{1, 3}, {4, 6}}, &cp1251()},
      {"no overlap forward", "aaa\r\n", "aa", any, 0, 0, {{1, 3}}},
      {"no overlap backward", "aaa\r\n", "aa", back, 0, 0, {{2, 4}}},
      {"aaaa forward", "aaaa\r\n", "aa", any, 0, 0, {{1, 3}, {3, 5}}},
      {"backward order", "x.x.x\r\n", "x", back, 0, 0, {{5, 6}, {3, 4}, {1, 2}}},
      {"whole word", "cat cats scat cat_ cat\r\n", "cat", word, 0, 0, {{1, 4}, {20, 23}}},
      {"bytes from 128 are word characters", "cat\xE9 cat\r\n", "cat", word, 0, 0, {{6, 9}}},
      {"line breaks bound words", "cat\r\ncat\r\n", "cat", word, 0, 0, {{1, 4}, {6, 9}}},
      {"punctuation bounds words", "!!cat;cat\r\n", "cat", word, 0, 0, {{3, 6}, {7, 10}}},
      // "bcat": the range starts at "cat", but the "b" before it is looked at.
      {"range edge is no word boundary", "bcat cat\r\n", "cat", word, 2, 11, {{6, 9}}},
      {"range edge at the end", "cat catx\r\n", "cat", word, 1, 9, {{1, 4}}},
      {"whole word backward", "cat xcat cat\r\n", "cat", wordBack, 0, 0, {{10, 13}, {1, 4}}},
      {"rejected candidate does not hide an overlapping one", "aaab aab\r\n", "ab", word, 0, 0,
       {}},
      {"range inside", "abcabcabc\r\n", "abc", any, 4, 10, {{4, 7}, {7, 10}}},
      {"range too short for the text", "abcabc\r\n", "abc", any, 2, 6, {}},
      {"empty range holds nothing", "abc\r\n", "abc", any, 1, 1, {}},
      {"range end past the text is clamped", "abc\r\n", "abc", any, 1, 99, {{1, 4}}},
      {"empty search text", "abc\r\n", "", any, 0, 0, {}},
      {"not there", "abc\r\n", "abd", any, 0, 0, {}},
  };
  for (const FindCase& c : cases) {
    const CodePage& page = c.page ? *c.page : cp1252();
    TextSearch search(c.pattern, c.options, page);
    const int start = c.start ? c.start : 1;
    // The end lies one past the last byte: "abc" with its line break has 5 bytes, so the whole
    // text is 1 to 6.
    const int end = c.end ? c.end : int(c.text.size()) + 1;
    EXPECT_EQ(search.findAll(c.text, start, end), c.expected) << c.name;
  }
}

// Only three of the option bits reach the engine's flags. Scope, selection and replace-all bits
// may be set at the same time without turning any of the flags on.
TEST(SearchEngine, OptionSetMapsOntoTheEngine) {
  const SearchOptions o = searchOptions(ssoMatchCase | ssoBackwards | ssoEntireScope | ssoSelectedOnly);
  EXPECT_TRUE(o.matchCase);
  EXPECT_FALSE(o.wholeWord);
  EXPECT_TRUE(o.backwards);
  EXPECT_TRUE(searchOptions(ssoWholeWord | ssoReplaceAll).wholeWord);
}

// Each character maps to exactly one other or to itself. A fixed offset would not do: U+0178 goes
// to U+00FF, U+0160 to its direct neighbour, and the multiplication sign sits among the Latin
// capitals but must stay as it is.
TEST(SearchEngine, SimpleLowerCase) {
  EXPECT_EQ(simpleLower(U'A'), U'a');
  EXPECT_EQ(simpleLower(U'\u00D7'), U'\u00D7');  // multiplication sign
  EXPECT_EQ(simpleLower(U'\u0160'), U'\u0161');
  EXPECT_EQ(simpleLower(U'\u017D'), U'\u017E');
  EXPECT_EQ(simpleLower(U'\u0152'), U'\u0153');
  EXPECT_EQ(simpleLower(U'\u0178'), U'\u00FF');
  EXPECT_EQ(simpleLower(U'\u0401'), U'\u0451');
  EXPECT_EQ(simpleLower(U'\u042F'), U'\u044F');
  EXPECT_EQ(simpleLower(U'\u0490'), U'\u0491');
  EXPECT_EQ(simpleLower(U'\u0161'), U'\u0161');
}

// One row of the replace table, with the same meaning of 0 in the range as in the find table.
struct ReplaceCase {
  const char* name;
  std::string text, pattern, replacement;
  SearchOptions options;
  int start, end;  // 0 = whole text
  std::string expected;
  int count;
};

// Text that was put in is not searched again: "aa" with "a" replaced by "aa" gives four letters
// and a count of 2. Whole-word checks do see it, however, as the dots show. Replaced by "x", the
// first makes the second fail, while "-" is no word character and both are replaced.
TEST(SearchEngine, ReplaceAllTable) {
  const SearchOptions any{}, word{false, true, false};
  const ReplaceCase cases[] = {
      {"growing", "ab ab ab\r\n", "ab", "xyz", any, 0, 0, "xyz xyz xyz\r\n", 3},
      {"shrinking", "abc-abc\r\n", "abc", "q", any, 0, 0, "q-q\r\n", 2},
      {"to nothing", "abab\r\n", "ab", "", any, 0, 0, "\r\n", 2},
      {"the replacement is not searched again", "aa\r\n", "a", "aa", any, 0, 0, "aaaa\r\n", 2},
      {"overlapping candidates", "aaa\r\n", "aa", "b", any, 0, 0, "ba\r\n", 1},
      {"range", "ab ab ab\r\n", "ab", "X", any, 4, 6, "ab X ab\r\n", 1},
      {"case folded", "Ab aB\r\n", "ab", "c", any, 0, 0, "c c\r\n", 2},
      {"across lines", "ab\r\nab\r\n", "ab", "c", any, 0, 0, "c\r\nc\r\n", 2},
      // After the first ".." becomes "x", the next "." follows a word character.
      {"whole word looks at the replaced text", "..\r\n", ".", "x", word, 0, 0, "x.\r\n", 1},
      {"whole word with a non-word replacement", "..\r\n", ".", "-", word, 0, 0, "--\r\n", 2},
      {"whole word", "cat cats cat\r\n", "cat", "dog", word, 0, 0, "dog cats dog\r\n", 2},
      {"nothing", "abc\r\n", "x", "y", any, 0, 0, "abc\r\n", 0},
  };
  for (const ReplaceCase& c : cases) {
    const int start = c.start ? c.start : 1;
    const int end = c.end ? c.end : int(c.text.size()) + 1;
    const ReplaceAllResult r = replaceAll(c.text, start, end, c.pattern, c.replacement, c.options, cp1252());
    EXPECT_EQ(r.count, c.count) << c.name;
    // Applying the result to the original text checks the span's position and content together.
    EXPECT_EQ(applyReplacement(c.text, r), c.expected) << c.name;
    const ReplaceAllResult whole =
        replaceAll(c.text, start, end, c.pattern, c.replacement, c.options, cp1252(), true);
    // The last argument asks for a span that covers the whole text instead of only the part from
    // the first to the last occurrence. The count must not depend on it.
    EXPECT_EQ(whole.count, c.count) << c.name;
    // Without any replacement there is no new text for the span to hold, so the row "nothing" is
    // checked only by its count and by the unchanged text below.
    if (whole.count > 0) {
      EXPECT_EQ(whole.spanText, c.expected) << c.name;
    }
    EXPECT_EQ(applyReplacement(c.text, whole), c.expected) << c.name;
  }
}

// The occurrences are 4 to 6 and 10 to 12, so the span is 4 to 12. The dashes between them are
// carried along, while those outside are left out of the edit.
TEST(SearchEngine, ReplaceAllSpanCoversFirstToLastOccurrence) {
  const std::string text = "-- ab -- ab --\r\n";
  const ReplaceAllResult r = replaceAll(text, 1, int(text.size()) + 1, "ab", "Z", {}, cp1252());
  EXPECT_EQ(r.spanStart, 4);
  EXPECT_EQ(r.spanEnd, 12);
  EXPECT_EQ(r.spanText, "Z -- Z");
}

TEST(SearchEngine, ReplaceSpanInUtf8KeepsCharactersTheCodePageLacks) {
  // The editor shows "\u0416" (not in windows-1252) as "?" in code page text; the new
  // span is built from its UTF-8, so the character survives.
  const std::string text = "ab \x3F ab\r\n";
  // The code page text has one byte per character, so the second "ab" starts at 6. In UTF-8 it
  // starts one byte later, which means that the positions in the result have to be counted in
  // characters when the UTF-8 span is rebuilt.
  const ReplaceAllResult r = replaceAll(text, 1, int(text.size()) + 1, "ab", "\xE9", {}, cp1252());
  ASSERT_EQ(r.count, 2);
  // The span is passed without its line break, and the replacement is the same letter as above,
  // now in UTF-8.
  EXPECT_EQ(replaceSpanUtf8("ab \xD0\x96 ab", r, "\xC3\xA9"), "\xC3\xA9 \xD0\x96 \xC3\xA9");
}

// Using "one" again moves it to the top instead of adding it twice, while "ONE" is a text of its
// own.
TEST(SearchHistory, MostRecentFirstAndExactCase) {
  SearchHistory h;
  h.use("one");
  h.use("two");
  h.use("one");
  h.use("ONE");
  EXPECT_EQ(h.items(), (std::vector<std::string>{"ONE", "one", "two"}));
}

}  // namespace
}  // namespace klq::search
