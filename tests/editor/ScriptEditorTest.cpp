/*
 * Exercises the script editor through its public calls and through simulated keys, and checks the
 * text, positions, undo steps, change announcements and view that result. The document is held in
 * UTF-8, while lines, selections and loaded or returned text are bytes of the current code page,
 * so many checks set one form against the other. Several tests take two routes to the same end,
 * such as loading a text and loading its split lines, and demand equal results. Lines, columns and
 * positions start at 1, and a line break counts as two positions. Signal counters are connected
 * after the text is prepared, so that the preparation is not counted.
 */
#include "editor/CodePage.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Text.h"

#include <Qsci/qsciscintilla.h>

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace klq::ui {
namespace {

using Lines = std::vector<std::string>;

TEST(ScriptEditor, LinesAndTextInTheCodePage) {
  ScriptEditor ed;
  // An editor that was never loaded has no lines at all, which differs from a document with one
  // empty line.
  EXPECT_EQ(ed.lineCount(), 0);
  EXPECT_EQ(ed.text(), "");
  EXPECT_EQ(ed.textLength(), 0);
  ed.loadLines({"XJQE", "caf\xe9 \x80", ""});
  EXPECT_EQ(ed.lineCount(), 3);
  EXPECT_EQ(ed.line(2), "caf\xe9 \x80");
  // The returned text closes each line with CR LF, the empty last one too, so three lines give
  // three breaks.
  EXPECT_EQ(ed.text(), "XJQE\r\ncaf\xe9 \x80\r\n\r\n");
  EXPECT_EQ(ed.lines(), (Lines{"XJQE", "caf\xe9 \x80", ""}));
  // Characters, not bytes: the two accented letters are one character each.
  EXPECT_EQ(ed.textLength(), 4 + 2 + 6 + 2 + 0 + 2);
  EXPECT_FALSE(ed.canUndo());
}

// A file's text loaded as it was read holds what its list of lines gives.
TEST(ScriptEditor, LoadTextEqualsLoadingItsLines) {
  // The texts mix the three kinds of line break, alone and together, with and without a break at
  // the end. Letters above ASCII stand at the start, in the middle and just after a break.
  const char* texts[] = {"", "a", "a\r\n", "a\nb\rc\r\n\r\n", "\r", "\n\n", "caf\xe9\r\n\x80\xff end",
                         "a long ASCII run before \xe9 and after it, longer than eight bytes\r\nx"};
  // The same bytes become different letters under the two pages, so a loader that ignored the
  // editor's page would show up in the UTF-8 comparison.
  for (const CodePage* page : {&CodePage::standard(), CodePage::byName("windows-1251")}) {
    for (const char* text : texts) {
      SCOPED_TRACE(testing::Message() << page->name() << ": " << testing::PrintToString(std::string(text)));
      ScriptEditor fromText, fromLines;
      fromText.setCodePage(*page);
      fromLines.setCodePage(*page);
      fromText.loadText(text);
      fromLines.loadLines(splitLines(text));
      EXPECT_EQ(fromText.utf8Text(), fromLines.utf8Text());
      EXPECT_EQ(fromText.lineCount(), fromLines.lineCount());
      EXPECT_EQ(fromText.text(), fromLines.text());
      EXPECT_FALSE(fromText.canUndo());
    }
  }
  // The document's UTF-8 of the code page's letters.
  ScriptEditor ed;
  ed.setCodePage(*CodePage::byName("windows-1251"));
  ed.loadText("\xc6x\r\n");
  // Byte C6 is U+0416 in windows-1251, which UTF-8 writes as D0 96. The closing break is not part
  // of the document; text() adds it when it builds the file's text.
  EXPECT_EQ(ed.utf8Text(), "\xd0\x96x");
}

// The header rules read the editor's own text as they read its list of lines.
TEST(ScriptEditor, HeaderSourceFindsWhatTheLinesHold) {
  // The scripts hold near misses as well as hits: a key in other letter case, a space before the
  // "=", a longer key with the same beginning, a line with nothing before its "=", and the marker
  // word in the middle of a line or in small letters.
  const std::vector<Lines> scripts = {{},
                                      {""},
                                      {"XJQE"},
                                      {"caf\xe9=1", "a XJQE b", "AUTO_PoweredBy=", "auto_poweredby=x"},
                                      {"\xe9\xe9=", "K?=1", "=0", "k=2", "x XJQE", "xjqe"},
                                      {"AUTO_PoweredBy", "AUTO_PoweredBy =", "AUTO_PoweredByX=", "AUTO_poweredBY=z"}};
  // The empty key and one that occurs nowhere are asked for too, since both readers must agree on
  // a miss as well as on a find.
  const char* keys[] = {"AUTO_PoweredBy", "k", "caf\xe9", "\xe9\xe9", "K?", "", "none"};
  for (const CodePage* page : {&CodePage::standard(), CodePage::byName("windows-1251")}) {
    for (const Lines& lines : scripts) {
      SCOPED_TRACE(testing::Message() << page->name() << ": " << testing::PrintToString(lines));
      ScriptEditor ed;
      ed.setCodePage(*page);
      ed.loadLines(lines);
      const HeaderSource source = ed.headerSource();
      const Lines edLines = ed.lines();
      const HeaderSource expected = headerSourceOf(edLines);
      EXPECT_EQ(source.count, expected.count);
      EXPECT_EQ(source.holding("XJQE"), expected.holding("XJQE"));
      for (const char* key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(source.findKey(key), expected.findKey(key));
        for (const char* value : {"v", ""}) {
          // Both overloads only work out a change here. Their edits go into separate copies of the
          // lines, so the editor keeps its text and the next key or value starts from the same
          // script.
          const HeaderChange a = SetScriptHeaderValue(source, key, value, source.count, {1, 3});
          const HeaderChange b = SetScriptHeaderValue(ed.lines(), key, value, source.count, {1, 3});
          Lines fromSource = ed.lines(), fromLines = ed.lines();
          applyLineEdits(fromSource, a.edits);
          applyLineEdits(fromLines, b.edits);
          EXPECT_EQ(fromSource, fromLines);
          EXPECT_EQ(a.caretLine, b.caretLine);
          EXPECT_EQ(a.bookmarkLines, b.bookmarkLines);
        }
      }
    }
  }
}

// Reloading a file written from the document ends as loading it does, whatever part of
// the text differs.
TEST(ScriptEditor, ReloadTextEndsAsLoadText) {
  // Each pair is the text loaded first and the bytes reloaded over it. The differences lie at the
  // start, at the end, in the middle or only in the line breaks, and either side may be empty. In
  // "rr" the repeated characters let a common beginning and a common end compete for the same
  // text.
  const std::pair<const char*, const char*> cases[] = {
      {"a\r\nb", "a \nb \r"},
      {"same\r\ntext", "same\r\ntext"},
      {"", "x\r\ny"},
      {"x\r\ny", ""},
      {"head\r\nmiddle\r\ntail", "HEAD\r\nmiddle\r\ntail"},
      {"head\r\nmiddle\r\ntail", "head\r\nmiddle\r\ntail\r\nmore\r\n"},
      {"a\r\nb\r\nc\r\nd", "a\r\nc\r\nd"},
      {"caf\xe9\r\n\xe9\xe9", "caf\xe8\r\n\xe9\xe9 "},
      {"\xc6\xc6\r\nline", "\xc6\xc7\rline\n"},
      {"rr\r\nrr", "rr\n\nrr"},
  };
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "!!VRv" + std::to_string(i) + ":S0;\r\n";
  // Two places differ, a new first line and one letter after byte 20000, with long equal stretches
  // around them. The pair is also run the other way round, so that the same text is removed again.
  const std::string bigChanged = "XJQE\r\n" + big.substr(0, 20000) + "y" + big.substr(20000);
  std::vector<std::pair<std::string, std::string>> all(std::begin(cases), std::end(cases));
  all.emplace_back(big, bigChanged);
  all.emplace_back(bigChanged, big);
  for (const CodePage* page : {&CodePage::standard(), CodePage::byName("windows-1251")}) {
    for (const auto& [before, bytes] : all) {
      SCOPED_TRACE(testing::Message() << page->name() << ": " << testing::PrintToString(before.substr(0, 40)) << " / "
                                      << testing::PrintToString(bytes.substr(0, 40)));
      ScriptEditor reloaded, loaded;
      reloaded.setCodePage(*page);
      loaded.setCodePage(*page);
      reloaded.loadText(before);
      // The document is changed after loading, so that it no longer equals the text loaded first.
      // The reload has to work from what the editor holds now, and there are an undo step and a
      // mark for it to clear.
      reloaded.setCaret(2, 2);
      reloaded.replaceSelection("z");
      reloaded.setMarks({{ScriptEditor::MarkKind::Warning, 1, 1}});
      (void)reloaded.text();  // the kept text, to be brought up to date
      // Counting starts only here, after the load and the typed "z", so the single announcement
      // expected below belongs to the reload alone.
      int announced = 0;
      QObject::connect(&reloaded, &ScriptEditor::textChanged, [&] { ++announced; });
      reloaded.reloadText(bytes);
      loaded.loadText(bytes);
      EXPECT_EQ(reloaded.utf8Text(), loaded.utf8Text());
      EXPECT_EQ(reloaded.text(), loaded.text());
      EXPECT_EQ(reloaded.lineCount(), loaded.lineCount());
      EXPECT_EQ(announced, 1);
      EXPECT_FALSE(reloaded.canUndo());
      // The caret and the view go back to the top, although the caret was placed elsewhere before
      // the reload.
      EXPECT_EQ(reloaded.selStart(), 1);
      EXPECT_EQ(reloaded.topLine(), 1);
      EXPECT_FALSE(reloaded.hasMark(ScriptEditor::MarkKind::Warning, 1, 1));
    }
  }
}

TEST(ScriptEditor, PositionsCountCharactersAndTwoPerBreak) {
  ScriptEditor ed;
  ed.loadLines({"ab", "\xe9x", "kl"});
  // a=1 b=2 CR=3 LF=4 e'=5 x=6 CR=7 LF=8 k=9
  ed.setSelection(5, 7);
  // The end position is exclusive: 5 to 7 takes the characters at 5 and 6, and position 7 is the
  // CR after them.
  EXPECT_EQ(ed.selStart(), 5);
  EXPECT_EQ(ed.selEnd(), 7);
  EXPECT_EQ(ed.selectedText(), "\xe9x");
  EXPECT_EQ(ed.selectedLength(), 2);
  ed.setSelection(9, 9);
  EXPECT_EQ(ed.caretLine(), 3);
  EXPECT_EQ(ed.caretColumn(), 1);
  // Ten characters are selected: "ab", a break, two letters, a break and "kl". The accented letter
  // takes two bytes in UTF-8, so a count of bytes would give 11.
  ed.setSelection(1, 100);  // clamped to the end
  EXPECT_EQ(ed.selectedText(), "ab\r\n\xe9x\r\nkl");
  EXPECT_EQ(ed.selectedLength(), 10);
  ed.setSelection(3, 9);
  EXPECT_EQ(ed.selectedText(), "\r\n\xe9x\r\n");
  EXPECT_EQ(ed.selectedLength(), 6);
  // The selection holds "x", the break and "k", which is 1 + 2 + 1 = 4 characters.
  ed.setSelection(6, 10);  // from inside the line with the two-byte letter into the next
  EXPECT_EQ(ed.selectedLength(), 4);
}

TEST(ScriptEditor, CaretPastTheLineEndUsesVirtualSpace) {
  ScriptEditor ed;
  ed.loadLines({"abc", "de"});
  ed.setCaret(2, 6);
  EXPECT_EQ(ed.caretLine(), 2);
  EXPECT_EQ(ed.caretColumn(), 6);
  // A line number past the end is brought back to the last line, here 2.
  ed.setCaret(50, 1);
  EXPECT_EQ(ed.caretLine(), 2);
}

TEST(ScriptEditor, LineEditsAndOneUndoForACompoundEdit) {
  ScriptEditor ed;
  ed.loadLines({"one", "two"});
  ed.beginCompoundEdit();
  ed.insertLine(1, "zero");
  ed.insertLine(4, "three");
  ed.replaceLine(2, "ONE");
  ed.deleteLine(3);
  ed.endCompoundEdit();
  EXPECT_EQ(ed.lines(), (Lines{"zero", "ONE", "three"}));
  EXPECT_EQ(ed.undoCount(), 1);
  ed.undo();
  EXPECT_EQ(ed.lines(), (Lines{"one", "two"}));
  EXPECT_EQ(ed.redoCount(), 1);
  EXPECT_FALSE(ed.canUndo());
  ed.redo();
  EXPECT_EQ(ed.lines(), (Lines{"zero", "ONE", "three"}));
  ed.deleteLine(3);
  ed.deleteLine(2);
  ed.deleteLine(1);
  // Deleting the last remaining line leaves no line rather than an empty one, so a line inserted
  // afterwards is the whole text.
  EXPECT_EQ(ed.lineCount(), 0);
  // The redone compound edit is one step and the three deletions are one each, which makes four.
  EXPECT_EQ(ed.undoCount(), 4);
  ed.clearUndoHistory();
  EXPECT_FALSE(ed.canUndo());
  EXPECT_EQ(ed.undoCount(), 0);
  ed.insertLine(1, "only");
  EXPECT_EQ(ed.text(), "only\r\n");
}

TEST(ScriptEditor, ReplaceSelectionIsOneUndoableEdit) {
  ScriptEditor ed;
  ed.loadLines({"hello world"});
  ed.setSelection(7, 12);
  ed.replaceSelection("KLQ\r\nline");
  EXPECT_EQ(ed.lines(), (Lines{"hello KLQ", "line"}));
  // The caret ends after the inserted text: 3 letters, 2 for the break and 4 letters are 9
  // positions from the start at 7.
  EXPECT_EQ(ed.selStart(), 7 + 9);
  ed.undo();
  EXPECT_EQ(ed.lines(), (Lines{"hello world"}));
}

TEST(ScriptEditor, TextCheckedNamesTheLineWithAnUnwritableCharacter) {
  ScriptEditor ed;
  ed.loadLines({"a", "b"});
  ed.setCodePage(*CodePage::byName("windows-1251"));
  // Position 4 is just before "b": "a" is 1 and its break takes 2 and 3.
  ed.setSelection(4, 4);
  ed.replaceSelection("\xc6");  // a Cyrillic letter on line 2
  ed.setCodePage(CodePage::standard());
  std::string out;
  int bad = 0;
  EXPECT_FALSE(ed.textChecked(out, &bad));
  EXPECT_EQ(bad, 2);
  EXPECT_EQ(ed.line(2), "?b");
  // The letter was never replaced in the document, so going back to its own page makes the whole
  // text writable again.
  ed.setCodePage(*CodePage::byName("windows-1251"));
  ASSERT_TRUE(ed.textChecked(out, &bad));
  EXPECT_EQ(out, "a\r\n\xc6" "b\r\n");
}

// The text is kept between calls and brought up to date from the first changed line:
// after every kind of change it must be what a fresh conversion of the document gives.
TEST(ScriptEditor, KeptTextFollowsEveryChange) {
  const Lines start{"XJQE", "caf\xe9 one", "two", "", "three \x80", "four"};
  struct Case {
    const char* name;
    std::function<void(ScriptEditor&)> change;
  };
  const std::vector<Case> cases = {
      {"typed in the middle", [](ScriptEditor& e) { e.setCaret(3, 2); QTest::keyClick(e.component(), Qt::Key_X); }},
      {"typed at the end", [](ScriptEditor& e) { e.setCaret(6, 5); QTest::keyClick(e.component(), Qt::Key_Y); }},
      {"line break typed", [](ScriptEditor& e) { e.setCaret(2, 3); QTest::keyClick(e.component(), Qt::Key_Return); }},
      {"lines joined", [](ScriptEditor& e) { e.setCaret(3, 1); QTest::keyClick(e.component(), Qt::Key_Backspace); }},
      {"line inserted first", [](ScriptEditor& e) { e.insertLine(1, "new \xe9"); }},
      {"line appended", [](ScriptEditor& e) { e.insertLine(7, "last"); }},
      {"last line deleted", [](ScriptEditor& e) { e.deleteLine(6); }},
      {"every line deleted", [](ScriptEditor& e) { for (int i = 0; i < 6; ++i) e.deleteLine(1); }},
      {"range over lines", [](ScriptEditor& e) { e.replaceRange(8, 20, "\xe9\r\nx"); }},
      {"undone and redone", [](ScriptEditor& e) { e.replaceLine(5, "r"); e.undo(); e.replaceLine(2, "s"); e.undo(); e.redo(); }},
      {"a character the page lacks", [](ScriptEditor& e) { e.setSelection(1, 1); e.replaceSelectionUtf8("\xd0\x96"); }},
      {"other code page", [](ScriptEditor& e) { e.setCodePage(*CodePage::byName("windows-1251")); }},
      {"loaded anew", [](ScriptEditor& e) { e.loadLines({"a", "b"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptEditor ed;
    ed.loadLines(start);
    // Reading the text before the change builds the kept copy. Without this read the later one
    // would convert the document for the first time, and nothing would test the bringing up to
    // date.
    EXPECT_EQ(ed.textView(), "XJQE\r\ncaf\xe9 one\r\ntwo\r\n\r\nthree \x80\r\nfour\r\n");
    c.change(ed);
    // The document converted afresh, character by character ("?" for one the page lacks).
    const std::string utf8 = ed.utf8Text();
    std::string expected, one;
    for (size_t i = 0; i < utf8.size();) {
      const size_t at = i;
      // Decoding moves i past one character, so the bytes from at to i are that character in UTF-8
      // and can be converted by themselves.
      decodeUtf8(utf8, i);
      if (ed.codePage().fromUtf8(std::string_view(utf8).substr(at, i - at), one))
        expected += one;
      else
        expected += '?';
    }
    // The document lacks the break after its last line, so it is added here. With every line
    // deleted there is no line to close, and the expected text stays empty.
    if (ed.lineCount() > 0) expected += "\r\n";
    EXPECT_EQ(ed.textView(), expected);
    EXPECT_EQ(ed.text(), expected);
    EXPECT_EQ(ed.lines(), splitLines(expected));
  }
}

// Which line holds the first character the code page cannot hold, as lines change
// before it, after it and in it.
TEST(ScriptEditor, TextCheckedFollowsChangesAroundAnUnwritableCharacter) {
  ScriptEditor ed;
  ed.loadLines({"a", "b", "c", "d", "e"});
  // Gives the number of the first line that cannot be written, or 0 when the whole text converts.
  auto badLine = [&ed] {
    std::string out;
    int bad = 0;
    return ed.textChecked(out, &bad) ? 0 : bad;
  };
  auto put = [&ed](int line, const char* utf8) {
    ed.setCaret(line, 1);
    ed.replaceSelectionUtf8(utf8);
  };
  put(4, "\xd0\x96");  // a Cyrillic letter, not in windows-1252
  EXPECT_EQ(badLine(), 4);
  ed.replaceLine(2, "bb");  // before it
  EXPECT_EQ(badLine(), 4);
  ed.replaceLine(5, "ee");  // after it
  EXPECT_EQ(badLine(), 4);
  put(3, "\xd0\x96");
  EXPECT_EQ(badLine(), 3);
  ed.replaceLine(3, "c");
  EXPECT_EQ(badLine(), 4);
  ed.insertLine(1, "first");
  EXPECT_EQ(badLine(), 5);
  ed.replaceLine(5, "d");
  EXPECT_EQ(badLine(), 0);
  std::string out;
  ASSERT_TRUE(ed.textChecked(out, nullptr));
  EXPECT_EQ(out, "first\r\na\r\nbb\r\nc\r\nd\r\nee\r\n");
}

TEST(ScriptEditor, GutterShowsAtLeastTwoDigitsWithLeadingZeros) {
  ScriptEditor ed;
  EXPECT_EQ(ed.gutterText(1), "01");
  ed.loadLines(Lines(120, "x"));
  EXPECT_EQ(ed.gutterText(7), "007");
  EXPECT_EQ(ed.gutterText(120), "120");
}

}  // namespace
}  // namespace klq::ui

namespace klq::ui {
namespace {

TEST(ScriptEditor, PaintsItsGutterAndTakesANewFont) {
  ScriptEditor ed;
  ed.resize(400, 300);
  ed.show();
  ed.loadLines(std::vector<std::string>(150, "!?FU1;"));
  ed.repaint();
  QWidget* gutter = ed.findChild<QWidget*>("EditorGutter");
  ASSERT_NE(gutter, nullptr);
  // The width for 150 lines, three digits, is kept to compare with the width after a one-line text
  // is loaded.
  const int wide = gutter->width();
  ed.loadLines({"x"});
  EXPECT_LT(gutter->width(), wide);  // two digits instead of three
  QFont f = ed.font();
  f.setPointSize(20);
  ed.setFont(f);
  ed.repaint();
  EXPECT_EQ(ed.component()->font().pointSize(), 20);
}

}  // namespace
}  // namespace klq::ui

#include <QTest>

namespace klq::ui {
namespace {

TEST(ScriptEditor, ReportsEveryChangeOfTheText) {
  ScriptEditor ed;
  ed.loadLines({"abc"});
  int changes = 0;
  QObject::connect(&ed, &ScriptEditor::textChanged, [&] { ++changes; });

  // Column 4 is just after "abc". Two letters, a Backspace and an inserted line then make four
  // announcements, though the two letters share an undo step.
  ed.setCaret(1, 4);
  QTest::keyClick(ed.component(), Qt::Key_X);
  QTest::keyClick(ed.component(), Qt::Key_Y);  // joins the same undo step
  QTest::keyClick(ed.component(), Qt::Key_Backspace);
  ed.insertLine(2, "z");
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(ed.lines(), (std::vector<std::string>{"abcx", "z"}));

  // Typed keys and compound edits keep their undo counts.
  changes = 0;
  ed.clearUndoHistory();
  ed.setCaret(2, 2);
  QTest::keyClick(ed.component(), Qt::Key_X);
  QTest::keyClick(ed.component(), Qt::Key_Y);
  EXPECT_GE(changes, 2);  // at least one per key; an extra announcement is harmless
  ed.beginCompoundEdit();
  ed.insertLine(1, "a");
  ed.insertLine(1, "b");
  // The count is taken before the edit is closed, to show that closing it makes an announcement of
  // its own, whatever the two insertions announced.
  const int beforeEnd = changes;
  ed.endCompoundEdit();
  EXPECT_GT(changes, beforeEnd);
  // The typed "x" and "y" are one step and the compound edit is the other. Undoing once therefore
  // removes both inserted lines and leaves "zxy".
  EXPECT_EQ(ed.undoCount(), 2);
  ed.undo();
  EXPECT_EQ(ed.redoCount(), 1);
  EXPECT_EQ(ed.lines(), (std::vector<std::string>{"abcx", "zxy"}));
}

}  // namespace
}  // namespace klq::ui

namespace klq::ui {
namespace {

TEST(ScriptEditor, ReplaceRangeUndoesInOneStepWithTheViewItHad) {
  ScriptEditor ed;
  ed.resize(300, 120);
  ed.show();
  std::vector<std::string> lines;
  for (int i = 1; i <= 60; ++i) lines.push_back("line " + std::to_string(i));
  ed.loadLines(lines);
  ed.setTopLine(20);
  ed.setSelection(200, 204);
  const std::string before = ed.text();
  int changes = 0;
  QObject::connect(&ed, &ScriptEditor::textChanged, [&] { ++changes; });

  ed.replaceRange(1, 31, "X\r\nY");  // "line 1" to "line 4"
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ed.line(1), "X");
  EXPECT_EQ(ed.line(2), "Y");
  EXPECT_EQ(ed.undoCount(), 1);
  // The view and the selection are moved away first; otherwise the undo could pass without
  // restoring either.
  ed.setTopLine(1);
  ed.setSelection(1, 1);

  ed.undo();
  EXPECT_EQ(ed.text(), before);
  EXPECT_EQ(ed.selStart(), 200);
  EXPECT_EQ(ed.selEnd(), 204);
  EXPECT_EQ(ed.topLine(), 20);
  EXPECT_FALSE(ed.canUndo());
  ed.redo();
  EXPECT_EQ(ed.line(1), "X");
}

// Single edits announce themselves once and keep their own undo step, even where the
// component would join them (two insertions one after the other).
TEST(ScriptEditor, EachEditIsOneStepAndOneAnnouncement) {
  ScriptEditor ed;
  ed.loadLines({"ab"});
  int changes = 0;
  QObject::connect(&ed, &ScriptEditor::textChanged, [&] { ++changes; });
  ed.setSelection(3, 3);
  ed.replaceSelection("c");
  // The second insertion starts exactly where the first ended, the case in which the component
  // would join the two into one step.
  ed.replaceSelection("d");
  ed.replaceLine(1, "xyz");
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(ed.undoCount(), 3);
  ed.undo();
  EXPECT_EQ(ed.line(1), "abcd");
  ed.undo();
  EXPECT_EQ(ed.line(1), "abc");
  // Each undo announces itself once as well, so two undos raise the count from 3 to 5.
  EXPECT_EQ(changes, 5);
}

}  // namespace
}  // namespace klq::ui

#include <QKeyEvent>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

namespace klq::ui {
namespace {

// A key held with Ctrl or Alt types nothing, whatever text the keyboard gives it; the
// window gets it instead. Characters made with AltGr (no Ctrl or Alt) are typed.
TEST(ScriptEditor, KeysWithCtrlOrAltTypeNoText) {
  // The editor is a child of this window, so a key press that the editor leaves unhandled goes on
  // to the window, where the filter can count it.
  QWidget window;
  ScriptEditor ed(&window);
  // Counts key presses that carry text. Returning false lets the event continue, so counting does
  // not change what happens to the key.
  struct Counter : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(e)->text().isEmpty()) ++keys;
      return false;
    }
  } seen;
  window.installEventFilter(&seen);
  // As in the program, the component binds no key of its own here (it would zoom on Ctrl++).
  for (QsciCommand* c : ed.component()->standardCommands()->commands()) {
    c->setKey(0);
    c->setAlternateKey(0);
  }
  struct Case {
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers mods;
    // Whether the text must enter the document; if not, the window must receive the key.
    bool typed;
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
  const Case cases[] = {
      {Qt::Key_Semicolon, ";", ctrl, false},       {Qt::Key_Period, ".", ctrl, false},
      {Qt::Key_Comma, ",", ctrl, false},           {Qt::Key_Apostrophe, "'", ctrl, false},
      {Qt::Key_Equal, "=", ctrl, false},           {Qt::Key_Plus, "+", ctrl | shift, false},
      {Qt::Key_Exclam, "!", ctrl | shift, false},  {Qt::Key_NumberSign, "#", ctrl | shift, false},
      {Qt::Key_Percent, "%", ctrl | shift, false}, {Qt::Key_1, "1", ctrl | alt, false},
      {Qt::Key_7, "7", ctrl | alt, false},         {Qt::Key_X, "x", alt, false},
      {Qt::Key_Plus, "+", Qt::KeypadModifier | ctrl, false},
      {Qt::Key_Semicolon, ";", Qt::NoModifier, true},
      {Qt::Key_Exclam, "!", shift, true},
      {Qt::Key_At, "@", Qt::GroupSwitchModifier, true},  // AltGr
      {Qt::Key_sterling, "\u00a3", Qt::NoModifier, true},
  };
  for (const Case& c : cases) {
    ed.loadLines({"ab"});
    ed.setCaret(1, 2);
    // The counter runs on through all cases, so each case compares with its value from before the
    // key.
    const int keysBefore = seen.keys;
    QTest::sendKeyEvent(QTest::Press, ed.component(), c.key, QString::fromUtf8(c.text), c.mods);
    QTest::sendKeyEvent(QTest::Release, ed.component(), c.key, QString::fromUtf8(c.text), c.mods);
    EXPECT_EQ(ed.utf8Text(), c.typed ? std::string("a") + c.text + "b" : "ab") << c.text << " " << int(c.mods);
    // A typed key stops at the editor and adds nothing, while a refused one reaches the window
    // once. The release is not counted, since the filter looks at presses only.
    EXPECT_EQ(seen.keys - keysBefore, c.typed ? 0 : 1) << c.text << " " << int(c.mods);
  }
  // A binding of the text component still runs.
  ed.component()->standardCommands()->find(QsciCommand::LineDelete)->setKey((Qt::CTRL | Qt::Key_Period).toCombined());
  ed.loadLines({"one", "two"});
  QTest::sendKeyEvent(QTest::Click, ed.component(), Qt::Key_Period, QStringLiteral("."), ctrl);
  EXPECT_EQ(ed.lines(), (Lines{"two"}));
}

}  // namespace
}  // namespace klq::ui
