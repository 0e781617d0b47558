/*
 * Checks the text scanner, the clipboard list format and the save-all planning on small documents
 * built in memory. scan turns a CR LF document into entries with a text and two positions,
 * joinList and pasteList carry the texts out and back in, and planSaveAll compares edited entries
 * with the document. The planner returns replacements and also moves the positions inside the
 * entries, so the same entries still fit once the plan is applied. Positions count from one, and
 * an end is the position just after the text.
 */
#include "textres/TextResources.h"

#include "platform/Text.h"
#include "settings/InterfaceTexts.h"

#include <gtest/gtest.h>

namespace klq::textres {
namespace {

// The scanned form of editor lines: every line followed by CR LF.
std::string doc(const std::vector<std::string>& lines) { return joinLinesCrLf(lines); }

std::vector<std::string> texts(const ScanResult& r) {
  std::vector<std::string> out;
  for (const auto& e : r.entries) out.push_back(e.text);
  return out;
}

// The name becomes part of the generated test name, so it must be unique in the table and hold
// only letters, digits and underscores.
struct ScanCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> expected;
};

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, FindsTheTextsInsideInstructions) {
  const auto& c = GetParam();
  auto r = scan(doc(c.lines));
  EXPECT_EQ(texts(r), c.expected);
  EXPECT_FALSE(r.unpaired);
}

// Carets count only within an instruction, and a semicolon ends that instruction only outside a
// text. In "!!A^x!y^;^z^" the "!" belongs to the text, the semicolon after it closes the
// instruction, and "^z^" is therefore skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTable,
    ::testing::Values(
        ScanCase{"SemicolonInsideText", {"!!XX:Y^ab;cd^;"}, {"ab;cd"}},
        ScanCase{"CaretsOutsideInstruction", {"^not^ !!IF:M^yes^;", "^no^"}, {"yes"}},
        ScanCase{"AfterSemicolonOutside", {"!!A:B;^x^"}, {}},
        ScanCase{"TwoTextsInOneInstruction", {"!!A:B^one^/^two^;"}, {"one", "two"}},
        ScanCase{"InstructionOverLines", {"!!IF:M", "^first", "second^;", "^out^"},
                 {"first\r\nsecond"}},
        ScanCase{"BangInsideTextDoesNotReopen", {"!!A^x!y^;^z^"}, {"x!y"}},
        ScanCase{"EmptyText", {"!!A^^;"}, {""}},
        ScanCase{"TriggerLineCountsAsInstruction", {"!?FU1^t^"}, {"t"}},
        ScanCase{"NoText", {"XJQE", "", "!?FU1;"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextResourcesScan, PositionsCountFromOneWithTwoCharacterLineBreaks) {
  // "!!A" CR LF "^hi^;" : the opening caret is character 6, so "hi" starts at 7 and the
  // closing caret is at 9.
  auto r = scan(doc({"!!A", "^hi^;", "!!B:^xyz^;"}));
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].start, 7);
  EXPECT_EQ(r.entries[0].end, 9);
  // Second line starts at 3 + 2 + 5 + 2 + 1 = 13; "xyz" at 13 + 5 = 18 .. 21.
  EXPECT_EQ(r.entries[1].start, 18);
  EXPECT_EQ(r.entries[1].end, 21);
  std::string d = doc({"!!A", "^hi^;", "!!B:^xyz^;"});
  // textAt takes the same one-based start and exclusive end, so end minus start is the length: 9 -
  // 7 = 2 for "hi".
  for (const auto& e : r.entries) EXPECT_EQ(textAt(d, e.start, e.end), e.text);
}

TEST(TextResourcesScan, UnpairedCaretRunsToTheEndOfTheDocument) {
  std::string d = doc({"!!A^ok^;", "!!B^open", "more"});
  auto r = scan(d);
  EXPECT_TRUE(r.unpaired);
  ASSERT_EQ(r.entries.size(), 2u);
  // The scanner's closing CR LF is not in the editor, so it is not in the text either:
  // an unchanged entry must match the editor's text to the end.
  EXPECT_EQ(r.entries[1].text, "open\r\nmore");
  // The document has 10 + 10 + 6 = 26 characters. The text starts at 15 and is 10 long, so its end
  // is 25, the position of the last CR.
  EXPECT_EQ(r.entries[1].end, static_cast<std::int64_t>(d.size()) - 1);
  EXPECT_EQ(textAt(d, r.entries[1].start, r.entries[1].end), "open\r\nmore");
}

TEST(TextResourcesScan, CaretAsLastCharacterGivesAnEmptyUnpairedText) {
  auto r = scan(doc({"!!A^"}));
  EXPECT_TRUE(r.unpaired);
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].text, "");
  // Start and end are both 5, the position of the CR right after the caret.
  EXPECT_EQ(r.entries[0].start, r.entries[0].end);
}

TEST(TextResourcesScan, StopKeepsTheTextsUpToTheNextClosingCaret) {
  std::string d = doc({"!!A^one^;", "!!B^two^;", "!!C^three^;", "!!D^four^;"});
  bool stop = false;
  std::vector<std::size_t> progress;
  ScanCallbacks cb;
  cb.onLine = [&](std::size_t lines, std::size_t entries) {
    progress.push_back(lines);
    if (lines == 1) stop = true;  // pressed while line 2 is scanned
  };
  cb.stopRequested = [&] { return stop; };
  auto r = scan(d, cb);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(texts(r), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(progress, (std::vector<std::size_t>{1}));
}

TEST(TextResourcesScan, ReportsEveryLineAndTheEntriesSoFar) {
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  ScanCallbacks cb;
  cb.onLine = [&](std::size_t l, std::size_t e) { seen.emplace_back(l, e); };
  auto r = scan(doc({"!!A^a^;", "x", "!!B^b^;"}), cb);
  EXPECT_EQ(r.lines, 3u);
  // Each pair is the number of lines done and the running total of texts, so a line without a text
  // repeats the total before it.
  EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 1}, {2, 1}, {3, 2}}));
}

// The marker stands on its own line between two texts, never after the last one, so a single text
// is copied bare.
TEST(TextResourcesList, CopyWithAndWithoutSeparators) {
  EXPECT_EQ(joinList({"a", "b"}, true), "a\r\n<<<_END_OF_MESSAGE_>>>\r\nb");
  EXPECT_EQ(joinList({"a", "b"}, false), "a\r\nb");
  EXPECT_EQ(joinList({"only"}, true), "only");
  EXPECT_EQ(joinList({}, true), "");
}

// One line break on each side belongs to the marker and any further break belongs to the text.
// That is how empty texts and leading or trailing breaks survive the round trip.
TEST(TextResourcesList, CopyThenPasteGivesTheSameTexts) {
  const std::vector<std::string> original = {"a", "two\r\nlines", "", "\r\nleading blank",
                                             "trailing\r\n", "x"};
  // pasteList fills slots that already exist, so the list needs its full size beforehand.
  std::vector<std::string> pasted(original.size(), "old");
  pasteList(pasted, joinList(original, true));
  EXPECT_EQ(pasted, original);
}

TEST(TextResourcesList, PasteReadsAnyLineEndAndFewerTextsLeaveTheRest) {
  std::vector<std::string> t = {"1", "2", "3"};
  pasteList(t, std::string_view("A\nB\r<<<_END_OF_MESSAGE_>>>\nC"));
  // LF and a lone CR both end a line here, and breaks inside a text are stored as CR LF.
  EXPECT_EQ(t, (std::vector<std::string>{"A\r\nB", "C", "3"}));
}

TEST(TextResourcesList, PasteIgnoresExtraLinesAndNeedsAnExactMarker) {
  std::vector<std::string> t = {"1"};
  pasteList(t, std::string_view("a\r\n <<<_END_OF_MESSAGE_>>>\r\nb\r\n<<<_END_OF_MESSAGE_>>>\r\nc"));
  // The leading space makes the first marker ordinary text. The second one does split, but "c" has
  // no slot left and is dropped.
  EXPECT_EQ(t, (std::vector<std::string>{"a\r\n <<<_END_OF_MESSAGE_>>>\r\nb"}));
}

TEST(TextResourcesList, PasteWithoutSeparatorsPutsEverythingInTheFirstText) {
  std::vector<std::string> t = {"1", "2"};
  pasteList(t, joinList({"a", "b"}, false));
  EXPECT_EQ(t, (std::vector<std::string>{"a\r\nb", "2"}));
}

// An absent clipboard text and an empty one are treated alike; neither blanks the first entry.
TEST(TextResourcesList, PasteWithNoClipboardTextChangesNothing) {
  std::vector<std::string> t = {"1", "2"};
  pasteList(t, std::nullopt);
  pasteList(t, std::string_view(""));
  EXPECT_EQ(t, (std::vector<std::string>{"1", "2"}));
}

// Applies a plan the way the window does: one replacement after another.
std::string applyPlan(std::string d, const std::vector<Replacement>& plan) {
  // Positions are one-based, hence the - 1. Each replacement acts on the result of the earlier
  // ones, so its start must already include their change in length.
  for (const auto& r : plan) d.replace(static_cast<std::size_t>(r.start - 1),
                                       static_cast<std::size_t>(r.end - r.start), r.text);
  return d;
}

TEST(TextResourcesSaveAll, ReplacesChangedTextsAndShiftsLaterPositions) {
  std::string d = doc({"!!A^one^;", "!!B^two^;", "!!C^three^;"});
  auto entries = scan(d).entries;
  entries[0].text = "first text";  // longer by 7
  entries[2].text = "3";           // shorter by 4
  // This also updates the entries. "two" gets no replacement, but its start still moves from 16 to
  // 23 because the text before it grew by 7.
  auto plan = planSaveAll(entries, d);
  ASSERT_EQ(plan.size(), 2u);  // "two" is unchanged and not touched
  std::string after = applyPlan(d, plan);
  EXPECT_EQ(after, doc({"!!A^first text^;", "!!B^two^;", "!!C^3^;"}));
  // The positions now describe the new document: a fresh scan agrees.
  auto rescanned = scan(after).entries;
  ASSERT_EQ(rescanned.size(), entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    EXPECT_EQ(entries[k].start, rescanned[k].start) << k;
    EXPECT_EQ(entries[k].end, rescanned[k].end) << k;
  }
}

// The unpaired last text is the delicate case: if its end took in the closing CR LF, it would
// differ from the document and be rewritten.
TEST(TextResourcesSaveAll, NothingChangedGivesNoReplacement) {
  std::string d = doc({"!!A^one^;", "!!B^open"});
  auto entries = scan(d).entries;
  auto before = entries;
  EXPECT_TRUE(planSaveAll(entries, d).empty());
  for (std::size_t k = 0; k < entries.size(); ++k) EXPECT_EQ(entries[k].end, before[k].end);
}

TEST(TextResourcesSaveAll, MultiLineReplacementAndPastedList) {
  std::string d = doc({"!!A^a^;", "!!B^b^;"});
  auto entries = scan(d).entries;
  std::vector<std::string> t = {entries[0].text, entries[1].text};
  pasteList(t, std::string_view("x\r\ny\r\n<<<_END_OF_MESSAGE_>>>\r\nz"));
  for (std::size_t k = 0; k < t.size(); ++k) entries[k].text = t[k];
  // "a" grows from 1 to 4 characters, so "b" is replaced at 17 instead of 14.
  EXPECT_EQ(applyPlan(d, planSaveAll(entries, d)), doc({"!!A^x", "y^;", "!!B^z^;"}));
}

TEST(TextResourcesListing, EscapesControlCharactersAndBackslash) {
  // Doubling the backslash keeps a literal one apart from the escapes for CR, LF and tab.
  EXPECT_EQ(escapeForListing("a\r\nb\tc\\d"), "a\\r\\nb\\tc\\\\d");
}

// Section and key match whatever their letter case, and an unknown key gives an empty string.
TEST(TextResourcesTexts, DefaultsByLanguageKey) {
  EXPECT_EQ(klq::defaultText("Messages", "Message9"),
            "The error is detected: unpaired quotes (\"^\").");
  EXPECT_EQ(klq::defaultText("txtresman", "BUTTON8"), "-> MSWord");
  EXPECT_EQ(klq::defaultText("TxtResMan", "Nope"), "");
}

}  // namespace
}  // namespace klq::textres
