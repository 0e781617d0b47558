/*
 * Checks that LineList cuts text into the same lines as splitLines, once for each sample text
 * alone and once for all of them appended to one list. The samples supply the input, splitLines
 * supplies the expected lines, and reads by index and as a whole are compared with them. The
 * second test then covers copying and clearing.
 */
#include "syntax/LineList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"

namespace klq::test {
namespace {

using syntax::LineList;

// Texts whose lines the sparse index finds at and between its marks: many short lines,
// lines longer than the mark distance, every kind of line end.
std::vector<std::string> sampleTexts() {
  std::vector<std::string> texts = {"", "a", "\n", "\r", "\r\n", "a\r\rb", "a\r\n\r\nb\r", "x\n\ny\r\n"};
  std::string many;
  // Line ends follow i % 3: 0 ends in CR LF, 1 in LF, 2 in CR.
  for (int i = 0; i < 1000; ++i) many += std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  texts.push_back(many);
  std::string longLines;
  // i = 0 gives an empty line, i = 39 one of 3783 characters.
  for (int i = 0; i < 40; ++i) longLines += std::string(static_cast<std::size_t>(i * 97), char('a' + i % 26)) + "\r\n";
  texts.push_back(longLines + "end");
  texts.push_back(std::string(5000, '\n'));
  return texts;
}

TEST(LineList, FindsEveryLineAsSplitLinesDoes) {
  for (const std::string& text : sampleTexts()) {
    const std::vector<std::string> expected = splitLines(text);
    LineList list;
    list.appendText(text);
    ASSERT_EQ(list.size(), expected.size()) << text.size();
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list[i], expected[i]) << i;
    EXPECT_EQ(list.toStrings(), expected);  // in order, line after line
  }
}

TEST(LineList, ListsOfSeveralTextsAndTheirCopies) {
  LineList list;
  std::vector<std::string> expected;
  for (const std::string& text : sampleTexts()) {
    list.appendText(text);
    for (const std::string& l : splitLines(text)) expected.push_back(l);
  }
  list.push_back("by hand");
  expected.push_back("by hand");
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); i += 7) EXPECT_EQ(list[i], expected[i]) << i;
  EXPECT_EQ(list, expected);
  // Copied before the clear, so the copy has to keep its lines when the source is emptied.
  const LineList copy = list;
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(LineList({"a", "", "b"}), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace klq::test
