/*
 * Builds the insert list from three sources in a fixed order: the begin word, the configuration's
 * texts and captions, then the entries read from the INI file. Each entry pairs the text to insert
 * with a shown form, which joins a possibly shortened text and its caption with a tab.
 * expandCompletionMacro later turns a chosen text into its value, using a MacroContext, and
 * completionWordStart finds where the word to be replaced begins.
 */
#include "editor/FastInsertList.h"

#include <gtest/gtest.h>

#include "editor/InsertListFile.h"
#include "support/TempDir.h"

namespace {

using klq::FastInsertEntry;

TEST(FastInsertList, BeginWordThenConfigurationThenFileEntries) {
  klq::test::TempDir dir;
  // Thirteen characters are shown whole; fourteen are cut to ten and three dots. Number 2 has a
  // caption only and still counts, but number 3 has neither value, so reading stops there and 4 is
  // lost.
  const std::string path = dir.write("InsList.INI",
                                     "[Items]\r\n0=1234567890123\r\n1=12345678901234\r\n2=\r\n4=lost\r\n"
                                     "[Captions]\r\n0=thirteen\r\n1=fourteen\r\n2=only caption\r\n4=lost\r\n");
  const std::vector<FastInsertEntry> expected = {
      {"XJQE", "XJQE\tBegining of the scrypt"},
      {"!!VR:XXXX;", "!!VR:XXXX;\tVariable"},
      {"!!IF:M^#^;", "!!IF:M^#^;\tMessage"},
      {"1234567890123", "1234567890123\tthirteen"},
      {"12345678901234", "1234567890...\tfourteen"},  // the whole text is inserted
      {"", "\tonly caption"},                          // chosen: removes the word
  };
  // In the source "\\\\" stands for two backslashes, the separator between the configuration's
  // items.
  EXPECT_EQ(klq::buildFastInsertList("XJQE", "!!VR:XXXX;\\\\!!IF:M^#^;", "Variable\\\\Message",
                                     klq::readInsertListFile(path)),
            expected);
  // No file, no configuration values: the begin word's entry alone.
  EXPECT_EQ(klq::buildFastInsertList("BW", "", "", klq::readInsertListFile(dir.file("none.ini"))),
            (std::vector<FastInsertEntry>{{"BW", "BW\tBegining of the scrypt"}}));
}

TEST(FastInsertList, CaptionsPairWithInsertTextsByPosition) {
  // The insert texts decide how many entries there are: missing captions become empty and surplus
  // ones are dropped. An empty insert text list gives no entry even when a caption exists.
  struct Case {
    const char* ins;
    const char* cap;
    std::vector<std::string> shown;  // after the begin-word entry
  } cases[] = {
      {"a\\\\b\\\\c", "A", {"a\tA", "b\t", "c\t"}},
      {"a", "A\\\\B", {"a\tA"}},
      {"", "A", {}},
      {"x\\\\\\y", "", {"x\t", "\\y\t"}},  // a third backslash stays a backslash
  };
  for (const auto& c : cases) {
    auto list = klq::buildFastInsertList("BW", c.ins, c.cap, {});
    // Stops here on a wrong size, as the loop below indexes list by the expected count.
    ASSERT_EQ(list.size(), c.shown.size() + 1) << c.ins;
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(list[i + 1].shown, c.shown[i]) << c.ins;
  }
}

TEST(FastInsertList, MacrosAreReplacedOnlyWhenTheyAreTheWholeText) {
  klq::MacroContext c;
  c.caretLine = 42;
  c.documentPath = "/scripts/my.test.klq";
  c.programVersion = "1.0.0";
  c.gameDir = "/games/vael";
  c.klqVersion = "2.1";
  std::vector<std::string> asked;
  // The lambda holds asked by reference and records each path, so the calls can be checked as well
  // as the values.
  c.fileVersion = [&asked](const std::string& path) {
    asked.push_back(path);
    return path.ends_with(".dll") ? std::string("3.1.0.7") : std::string("?");
  };
  const std::pair<const char*, const char*> cases[] = {
      {"[_LINE#_]", "42"},
      {"[_FILENAME_]", "my.test.klq"},
      {"[_SEVER_]", "1.0.0"},
      {"[_LIB1VER_]", "3.1.0.7"},
      {"[_VAELVER_]", "?"},
      {"[_VAELPATH_]", "/games/vael"},
      {"[_KLQVER_]", "2.1"},
      {"Line [_LINE#_]", "Line [_LINE#_]"},
      {"[_line#_]", "[_line#_]"},
      {"", ""},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(klq::expandCompletionMacro(text, c), value) << text;
  // Only the two version macros ask for a file version, once each and in table order, with the
  // file name joined to gameDir. The other macros must not touch the disk through this callback.
  EXPECT_EQ(asked, (std::vector<std::string>{"/games/vael/xjqlib1.dll", "/games/vael/j7zyx.exe"}));

  // Nothing is filled in here, as before a document is saved and a game folder is known.
  klq::MacroContext fresh;
  EXPECT_EQ(klq::expandCompletionMacro("[_FILENAME_]", fresh), "Untitled");
  // The game folder unknown: the file versions read nothing and give "?".
  EXPECT_EQ(klq::expandCompletionMacro("[_VAELVER_]", fresh), "?");
  EXPECT_EQ(klq::expandCompletionMacro("[_VAELPATH_]", fresh), "?");
}

TEST(FastInsertList, TwelveMacrosWithTheirCaptionsAndNeutralContactTexts) {
  const auto& macros = klq::completionMacros();
  ASSERT_EQ(macros.size(), 12u);
  EXPECT_STREQ(macros.front().name, "[_LINE#_]");
  EXPECT_STREQ(macros.front().caption, "Line number");
  EXPECT_STREQ(macros.back().name, "[_SEAUTHOR_]");
  for (const char* name : {"[_ZYXMAIL1_]", "[_ZYXMAIL2_]", "[_ZYXWWW1_]", "[_ZYXWWW2_]", "[_SEAUTHOR_]"}) {
    const std::string v = klq::expandCompletionMacro(name, {});
    // The contact macros give a placeholder text ending in "not set", and none of them may contain
    // a mail address.
    EXPECT_TRUE(v.ends_with("not set")) << name << ": " << v;
    EXPECT_EQ(v.find('@'), std::string::npos);
  }
}

// The result is the offset just behind the last separator before the caret. A dot also separates,
// while "!", ":" and "^" belong to the word. In "ab " with the caret at 3 the start is 3 too, so
// the word is empty; with the caret at 1 in "abc" only the "a" counts.
TEST(FastInsertList, WordBeforeTheCaretEndsAtBlanksAndBrackets) {
  const struct {
    const char* line;
    size_t caret;
    size_t start;
  } cases[] = {
      {"!!VR:XX", 7, 0}, {"abc", 3, 0},     {"a(b", 3, 2},  {"a)b", 3, 2},  {"a[b", 3, 2},
      {"a]b", 3, 2},     {"a.b", 3, 2},     {"a b", 3, 2},  {"a\tb", 3, 2}, {"ab ", 3, 3},
      {"abc", 1, 0},     {"", 0, 0},        {"x^y", 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(klq::completionWordStart(c.line, c.caret), c.start) << c.line << " @" << c.caret;
}

}  // namespace
