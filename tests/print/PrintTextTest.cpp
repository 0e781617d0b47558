/*
 * Checks how a script becomes the lines that get printed. makePrintText takes either the whole
 * script or a selection passed by pointer and can put the path in front; expandTabs and styleLine
 * then work on one line at a time.
 */
#include "print/PrintText.h"

#include <gtest/gtest.h>

namespace klq {
namespace {

TEST(PrintText, FileNameLineTakesNumberZero) {
  const std::vector<std::string> script = {"XJQE", "!?FU1;"};
  PrintText plain = makePrintText(script, nullptr, "/s/a.klq", false);
  EXPECT_EQ(plain.lines, script);
  EXPECT_EQ(plain.number(0), 1);

  PrintText named = makePrintText(script, nullptr, "/s/a.klq", true);
  EXPECT_EQ(named.lines, (std::vector<std::string>{"/s/a.klq", "XJQE", "!?FU1;"}));
  EXPECT_TRUE(named.firstIsFileName);
  EXPECT_EQ(named.number(0), 0);
  EXPECT_EQ(named.number(1), 1);
}

TEST(PrintText, SelectionIsSplitAtEveryKindOfLineBreak) {
  const std::string selection = "a\r\nb\rc\nd";
  PrintText t = makePrintText({"ignored"}, &selection, "p", false);
  EXPECT_EQ(t.lines, (std::vector<std::string>{"a", "b", "c", "d"}));
  // A pointer to an empty selection still counts as a selection: the result is one empty line, not
  // the script's "x".
  const std::string empty;
  EXPECT_EQ(makePrintText({"x"}, &empty, "p", false).lines, std::vector<std::string>{""});
}

TEST(PrintText, TabsReachTheNextMultipleOfEight) {
  EXPECT_EQ(expandTabs("\tx"), "        x");
  EXPECT_EQ(expandTabs("abc\td"), "abc     d");
  EXPECT_EQ(expandTabs("12345678\t|"), "12345678        |");
  // With width 4 the first tab goes from column 1 to 4 and the second from 4 to 8, which leaves
  // seven blanks.
  EXPECT_EQ(expandTabs("a\t\tb", 4), "a       b");
}

TEST(PrintText, RunsFollowTheTokenizerAndCoverTheLine) {
  TSynKLQSyn syn;
  syn.ResetRange();
  const std::string line = "!!VR v1:S0; note";
  const auto runs = styleLine(syn, line, 1);
  ASSERT_FALSE(runs.empty());
  int covered = 0;
  for (const StyledRun& r : runs) {
    // Each run has to start where the last one ended, so gaps and overlaps both fail.
    EXPECT_EQ(r.start, covered);
    covered += r.length;
  }
  EXPECT_EQ(covered, int(line.size()));
  // The remark after ";" has the remark colour.
  EXPECT_EQ(runs.back().attribute, &syn.RemarkAttri);
}

}  // namespace
}  // namespace klq
