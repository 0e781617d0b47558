/*
 * Checks the rules behind flag conditions on plain strings and lists, without opening a window.
 * The cases cover writing a condition into a template, marking the flags that have a comment in
 * the script, removing such a comment, and deciding whether the dialog opens. Flag numbers and
 * line numbers count from 1, and a list of states gives the state of flag 1 first.
 */
#include "syntax/FlagConditions.h"

#include <gtest/gtest.h>

#include "syntax/InsertRules.h"

namespace klq::test {
namespace {

using syntax::FlagState;
using Lines = std::vector<std::string>;
constexpr FlagState N = FlagState::None, U = FlagState::Up, D = FlagState::Down;

// What inserting the template puts into the script (the first "&&" becomes "&").
std::string inScript(const std::string& line) {
  // Only the replacement text is used, so the empty script and the caret arguments have no
  // influence on the result.
  return syntax::insertSyntax("", {1, 1}, line, 1, -1, true).replacement;
}

// The condition goes before the first ":" or ";", or to the front if there is neither. For {N, D,
// N, N, U}, flag 2 is down and flag 5 up, which gives "&&-2/5". An old condition is taken out
// first, but only if such an end follows it, which is why "&&1NOEND" keeps its own.
TEST(FlagConditions, ConditionRebuiltIntoTheTemplate) {
  const struct {
    const char* templ;
    std::vector<FlagState> states;
    const char* line;
    const char* script;
  } cases[] = {
      {"!?FU1;", {U, D}, "!?FU1&&1/-2;", "!?FU1&1/-2;"},
      {"!!VRv1:S0;", {N, N, U}, "!!VRv1&&3:S0;", "!!VRv1&3:S0;"},
      {"!!VRv1:S0;", {N, D, N, N, U}, "!!VRv1&&-2/5:S0;", "!!VRv1&-2/5:S0;"},
      {"!!VRv1&&3:S0;", {U}, "!!VRv1&&1:S0;", "!!VRv1&1:S0;"},         // the old one goes
      {"!!VRv1&&3:S0;", {}, "!!VRv1:S0;", "!!VRv1:S0;"},              // cleared
      {"!?FU1&&2;", {N, N}, "!?FU1;", "!?FU1;"},
      {"!!IF:M^a&b^;", {U}, "!!IF&&1:M^a&b^;", "!!IF&1:M^a&b^;"},      // "&" after ":" stays
      {"!!IF:M^a&b^;", {}, "!!IF:M^a&b^;", "!!IF:M^a&b^;"},
      {"NOEND", {U}, "&&1NOEND", "&1NOEND"},
      {"&&1NOEND", {U}, "&&1&&1NOEND", "&1&&1NOEND"},                 // nothing to cut at
      {"", {D}, "&&-1", "&-1"},
  };
  for (const auto& c : cases) {
    const std::string line = syntax::withFlagCondition(c.templ, syntax::flagCondition(c.states));
    EXPECT_EQ(line, c.line) << c.templ;
    EXPECT_EQ(inScript(line), c.script) << c.templ;
  }
}

TEST(FlagConditions, EntriesMarkedForCommentsWithinTheListAndTheLimit) {
  const Lines flags = {"  Flag 1", "  Flag 2", "  Flag 3", "  Flag 4"};
  // Flag 4 is found in small letters, flag 3 has an empty comment and stays unmarked, and flag 9
  // has no entry to mark.
  const Lines script = {"XJQE", "AUTO_CommentForFlag2=two", "auto_commentforflag4=four",
                        "AUTO_CommentForFlag3=", "AUTO_CommentForFlag9=beyond the list"};
  EXPECT_EQ(syntax::flagEntries(flags, script, true, 999), (Lines{"  Flag 1", "* Flag 2", "  Flag 3", "* Flag 4"}));
  // A limit of 2 leaves flag 4 unmarked although its comment is there.
  EXPECT_EQ(syntax::flagEntries(flags, script, true, 2), (Lines{"  Flag 1", "* Flag 2", "  Flag 3", "  Flag 4"}));
  EXPECT_EQ(syntax::flagEntries(flags, script, false, 999), flags);
  // The mark takes the place of the first space, so the entry keeps its length and the number its
  // column.
  EXPECT_EQ(syntax::markedFlagEntry("* Flag 2", false), "  Flag 2");
}

TEST(FlagConditions, RemovingACommentLineMovesCaretAndBookmarks) {
  const Lines script = {"XJQE", "AUTO_CommentForFlag7=seven", "!?FU1;", "!!VRv1:S0;"};
  const struct {
    int flag, caret;
    std::vector<int> marks;
    int line, caretAfter;
    std::vector<int> marksAfter;
  } cases[] = {
      {7, 4, {1, 2, 3, 4}, 2, 3, {1, 2, 2, 3}},
      {7, 2, {}, 2, 1, {}},    // the caret's own line: one line up
      {7, 1, {3}, 2, 1, {2}},  // above the line: stays
      {77, 4, {3}, 0, 4, {3}},  // no line: nothing moves
      {1, 4, {3}, 0, 4, {3}},   // "AUTO_CommentForFlag1=" is not in "...Flag7="
  };
  // Any letter case, as the list's marks.
  EXPECT_EQ(syntax::removeFlagComment({"XJQE", "auto_commentforFLAG4=four"}, 4, 1, {}).line, 2);
  for (const auto& c : cases) {
    const auto r = syntax::removeFlagComment(script, c.flag, c.caret, c.marks);
    EXPECT_EQ(r.line, c.line) << c.flag << " " << c.caret;
    EXPECT_EQ(r.caretLine, c.caretAfter) << c.flag << " " << c.caret;
    EXPECT_EQ(r.bookmarkLines, c.marksAfter) << c.flag << " " << c.caret;
  }
}

// Either the setting or the shown menu command is enough, provided the chosen item is at or after
// the first flag item and the list has flags at all. Position -1, nothing chosen, opens nothing
// even when the first flag item is 0.
TEST(FlagConditions, DoubleClickOpensTheDialogOnFlagItemsOnly) {
  const struct {
    bool setting, menuShown;
    int position, first;
    bool flags, opens;
  } cases[] = {
      {true, false, 5, 3, true, true},   {true, false, 2, 3, true, false},
      {true, false, 3, 3, true, true},   {false, false, 5, 3, true, false},
      {false, true, 5, 3, true, true},   {true, false, 5, 3, false, false},
      {true, true, -1, 0, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(syntax::opensFlagsDialog(c.setting, c.menuShown, c.position, c.first, c.flags), c.opens)
        << c.setting << c.menuShown << c.position << c.first << c.flags;
}

}  // namespace
}  // namespace klq::test
