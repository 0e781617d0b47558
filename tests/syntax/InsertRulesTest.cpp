#include "syntax/InsertRules.h"

#include <gtest/gtest.h>

namespace klq::syntax {
namespace {

TEST(InsertSyntax, CaretRuleAfterInsertion) {
  struct Case {
    const char* before;
    Selection sel;
    const char* inserted;
    bool smart;
    const char* after;
    Selection result;
  } cases[] = {
      {"", {1, 1}, "!!VR:XXXX;", true, "!!VR:XXXX;", {6, 10}},
      {"", {1, 1}, "!?FU#;", true, "!?FU#;", {5, 6}},
      {"", {1, 1}, "!#VR:5;", true, "!#VR:5;", {8, 8}},      // "#" after "!" is passed over
      {"", {1, 1}, "!?FU@;", true, "!?FU@;", {5, 6}},
      {"", {1, 1}, "!!VR:X;", true, "!!VR:X;", {8, 8}},      // no XXXX: after the first ";"
      {"", {1, 1}, "X1", true, "X1", {3, 3}},                // no ";": end of the scanned text
      {"", {1, 1}, "XXXX@", true, "XXXX@", {5, 6}},          // a later "@" wins over XXXX
      {"", {1, 1}, "!!VR:XXXX;", false, "!!VR:XXXX;", {11, 11}},
      {"abc\r\nd#e", {1, 1}, "Q", true, "Qabc\r\nd#e", {8, 9}},   // looks past the insertion
      {"ab\r\ncd", {5, 5}, "!?FU;", true, "ab\r\n!?FU;cd", {10, 10}},
      {"hello world", {1, 6}, "#", true, "# world", {1, 2}},     // replaces the selection
      {"hello world", {6, 1}, "x", false, "x world", {2, 2}},    // backwards selection
      {"", {1, 1}, "!?FU1&&2&&3;", false, "!?FU1&2&&3;", {12, 12}},
      {"", {1, 1}, "", true, "", {1, 1}},
      {"a", {5, 9}, "b", false, "ab", {3, 3}},                 // positions past the end are clamped
  };
  for (const auto& c : cases) {
    InsertResult r = insertSyntax(c.before, c.sel, c.inserted, std::min(c.sel.start, c.sel.end), -1, c.smart);
    EXPECT_EQ(r.newText, c.after) << c.before << " + " << c.inserted;
    EXPECT_EQ(r.selection, c.result) << c.before << " + " << c.inserted << " -> " << r.selection.start
                                     << "," << r.selection.end;
  }
}

TEST(InsertSyntax, ExplicitCaretAndEditRange) {
  InsertResult r = insertSyntax("0123456789", {3, 5}, "[_]", 3, 3, true);
  EXPECT_EQ(r.replaceFrom, 3);
  EXPECT_EQ(r.replaceTo, 5);
  EXPECT_EQ(r.replacement, "[_]");
  EXPECT_EQ(r.newText, "01[_]456789");
  EXPECT_EQ(r.selection, (Selection{3, 3}));
}

TEST(FindNextArgument, NextArgumentCommand) {
  struct Case {
    const char* text;
    Selection from;
    Selection result;
  } cases[] = {
      {"ab#cXXXX;", {1, 1}, {3, 4}},         // "#" after a letter beats a later XXXX
      {"!#aXXXX;", {1, 1}, {4, 8}},          // "#" after "!" passed over
      {"no markers; here", {1, 1}, {1, 1}},
      {"#abc", {1, 1}, {1, 2}},              // first character of the text
      {"ab#", {1, 1}, {3, 4}},               // the last character is scanned too
      {"a#b#", {2, 3}, {4, 5}},              // moves on from the end of the selection
      {"a#b#", {4, 5}, {1, 1}},              // nothing left: back to the start
      {"aX;b", {1, 1}, {1, 1}},              // only a caret found: back to the start
      {"x\r\n!@\r\n@", {1, 1}, {8, 9}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nextArgumentCommand(c.text, c.from), c.result) << c.text;
  }
  // Twice through two markers, then back to the top.
  Selection s{1, 1};
  s = nextArgumentCommand("a#b#", s);
  EXPECT_EQ(s, (Selection{2, 3}));
  s = nextArgumentCommand("a#b#", s);
  EXPECT_EQ(s, (Selection{4, 5}));
  EXPECT_EQ(nextArgumentCommand("a#b#", s), (Selection{1, 1}));
}

TEST(FindNextArgument, NothingFoundLeavesTheCaret) {
  EXPECT_FALSE(findNextArgument("abc;def", 1).has_value());
  EXPECT_FALSE(findNextArgument("", 1).has_value());
  EXPECT_FALSE(findNextArgument("abc", 10).has_value());
}

}  // namespace
}  // namespace klq::syntax
