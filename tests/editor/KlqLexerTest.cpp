// The colouring of long runs: cut into short pieces that look exactly alike.
#include "editor/KlqTokenizer.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <random>

namespace klq::ui {
namespace {

using Sci = QsciScintillaBase;

TEST(KlqLexerRuns, ALongRunIsCutIntoShortPiecesThatPaintAlike) {
  ScriptEditor editor;
  KlqLexer lexer;
  editor.setHighlighter(&lexer);
  // A remark of 200 characters, one of them taking two bytes, then a short token.
  std::string remark = "!?FU1;" + std::string(100, 'a') + "\xe9" + std::string(99, 'b');
  editor.loadLines({remark + "!!VRv1:S0;", "XJQE"});
  QsciScintilla* sci = editor.component();
  sci->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
  auto styleAt = [&](long pos) { return int(sci->SendScintilla(Sci::SCI_GETSTYLEAT, pos)); };

  const int remarkStyle = lexer.styleOf(tkRemark);
  const long from = 6, to = 6 + 201;  // bytes of the remark in the UTF-8 text
  int pieces = 0, pieceBytes = 0, prev = -1;
  for (long p = from; p < to; ++p) {
    const int st = styleAt(p);
    if (st != prev) {
      ++pieces;
      pieceBytes = 0;
      // Neighbouring pieces differ, so the component measures each one apart...
      EXPECT_NE(st, prev) << p;
      prev = st;
    }
    ++pieceBytes;
    EXPECT_LT(pieceBytes, 30) << "at byte " << p;
    // ...and every piece paints as the remark does.
    EXPECT_EQ(lexer.color(st), lexer.color(remarkStyle)) << p;
    EXPECT_EQ(lexer.paper(st), lexer.paper(remarkStyle)) << p;
    EXPECT_EQ(lexer.font(st), lexer.font(remarkStyle)) << p;
    EXPECT_EQ(lexer.description(st), lexer.description(remarkStyle)) << p;
  }
  EXPECT_GE(pieces, 7);
  EXPECT_EQ(styleAt(6), remarkStyle);  // a run starts with its own style
  // Short tokens keep their styles.
  EXPECT_EQ(styleAt(0), lexer.styleOf(tkKey));
  EXPECT_EQ(styleAt(to), lexer.styleOf(tkKey));
  const long line2 = sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, 1UL);
  EXPECT_EQ(styleAt(line2), lexer.styleOf(tkKey));
}

// Every style of the text, as the component holds them.
std::string stylesOf(QsciScintilla* sci) {
  const long n = sci->SendScintilla(Sci::SCI_GETLENGTH);
  std::string out(size_t(n), '\0');
  for (long p = 0; p < n; ++p) out[size_t(p)] = char(sci->SendScintilla(Sci::SCI_GETSTYLEAT, p));
  return out;
}

// Whether the editor's colours are those of the same text coloured afresh.
testing::AssertionResult colouredAsAfresh(QsciScintilla* sci) {
  sci->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
  ScriptEditor fresh;
  KlqLexer freshLexer;
  fresh.setHighlighter(&freshLexer);
  fresh.component()->SendScintilla(Sci::SCI_SETTEXT, 0UL, sci->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
  fresh.component()->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
  const std::string got = stylesOf(sci), want = stylesOf(fresh.component());
  if (got.size() != want.size()) return testing::AssertionFailure() << "lengths differ";
  const size_t differ = size_t(std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin());
  if (differ != got.size()) return testing::AssertionFailure() << "first different style at byte " << differ;
  return testing::AssertionSuccess();
}

struct LongLine {
  ScriptEditor editor;
  KlqLexer lexer;
  QsciScintilla* sci = editor.component();
  long start = 0;  // of the long line
  explicit LongLine(const std::string& line) {
    editor.setHighlighter(&lexer);
    editor.loadLines({"XJQE", "", ""});
    start = sci->SendScintilla(Sci::SCI_POSITIONFROMLINE, 1UL);
    // In as typed text would go, in UTF-8.
    sci->SendScintilla(Sci::SCI_INSERTTEXT, start, line.c_str());
    sci->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
  }
};

// A long line read again only around its changes is coloured exactly as the same text
// coloured afresh, whatever the changes: tokens that look ahead, remarks that end at a
// "!", strings and macros, characters of two bytes, lines split and joined again.
TEST(KlqLexerLongLines, ColouringAfterChangesEqualsColouringAfresh) {
  std::string line;
  for (int i = 0; line.size() < 40000; ++i) {
    const std::string n = std::to_string(i % 97);
    line += "!?FU" + n + "; the function " + n + " !!VRv" + n + ":S" + n + "; !!IF:M^Hello, $name$ " +
            (i % 5 == 0 ? "caf\xc3\xa9 \xd0\xb6 " : "") + "number " + n + "!^; ; a remark !!UN:P" + n + "/0;";
  }
  LongLine l(line);
  QsciScintilla* sci = l.sci;
  const char* inserts[] = {"x", ";", "!", "!!VR", "^", "$", " ", "*", "AUTO_", ";note!", "\xc3\xa9", "\r\n", "9"};
  std::mt19937 random(7);
  auto pick = [&](long n) { return long(std::uniform_int_distribution<long>(0, n - 1)(random)); };
  for (int round = 0; round < 60; ++round) {
    // One to three changes between two colourings.
    for (long e = pick(3); e >= 0; --e) {
      const long length = sci->SendScintilla(Sci::SCI_GETLENGTH);
      // A character boundary: the component's own next position from a random byte.
      long at = sci->SendScintilla(Sci::SCI_POSITIONBEFORE, sci->SendScintilla(Sci::SCI_POSITIONAFTER, pick(length)));
      if (pick(3) == 0) {
        long end = at;
        for (long k = pick(8); k >= 0; --k) end = sci->SendScintilla(Sci::SCI_POSITIONAFTER, end);
        sci->SendScintilla(Sci::SCI_DELETERANGE, at, end - at);
      } else {
        sci->SendScintilla(Sci::SCI_INSERTTEXT, at, inserts[pick(std::size(inserts))]);
      }
    }
    ASSERT_TRUE(colouredAsAfresh(sci)) << "round " << round;
  }
}

// A token looks a few characters ahead: a change just after a place where the scan stood
// can change the token before that place ("!" and "?" become the key "!?FU").
TEST(KlqLexerLongLines, AChangeJustAfterAMarkReadsTheTokenBeforeItAgain) {
  const std::string filler = " !!VRv1:S0;" + std::string(20000, 'a');
  struct Case {
    const char* head;  // the line's start; its 1025th character starts a style run
    long at;           // where the text goes in, in characters from the line's start
    const char* text;
  } cases[] = {
      {"!?x", 1025, "FU"},   // "!?x" becomes "!?FUx": a key from the "!" on
      {"!?F", 1026, "U"},    // "!?F" becomes "!?FU"
      {"!x", 1024, "!IF"},   // "!x" becomes "!!IFx"
  };
  for (const Case& c : cases) {
    LongLine l("x" + std::string(1022, ' ') + c.head + filler);
    l.sci->SendScintilla(Sci::SCI_INSERTTEXT, l.start + c.at, c.text);
    EXPECT_TRUE(colouredAsAfresh(l.sci)) << c.head << " + " << c.text;
  }
}

// Characters typed or deleted in a long line take a shorter way to the screen; what they
// do to the script, the caret, the undo steps and the colours is what the same keys do
// in an editor without colouring, which always goes the component's way. "\b" stands
// for Backspace, "\x7f" for Delete.
TEST(KlqLexerLongLines, TypingInALongLineDoesWhatTypingDoes) {
  const std::string line = "!?FU1; a remark !!VRv1:S0; caf\xc3\xa9 " + std::string(20000, 'a') + " !!UN:P1/0;";
  struct Case {
    const char* what;
    int column;       // caret column in the long line
    int selectTo;     // 0: no selection; else a selection from the caret to this column
    bool overtype;
    const char* keys;
    bool last = false;  // the long line ends the text (its line break deleted)
  } cases[] = {
      {"in the middle", 10000, 0, false, "ab;c"},
      {"after a remark's start", 8, 0, false, "!!IF"},
      {"at the line's start", 1, 0, false, "*x"},
      {"at the line's end", int(line.size()) - 1, 0, false, "x;"},
      {"past the line's end", int(line.size()) + 5, 0, false, "v"},
      {"over a selection", 20, 30, false, "z"},
      {"in overtype", 40, 0, true, "qr"},
      {"a letter of two bytes", 500, 0, false, "\xc3\xa9\xc3\xa9"},
      {"in the text's last line", 10000, 0, false, "ab", true},
      {"Backspace in the middle", 10000, 0, false, "\b\b\bxy\b"},
      {"Delete in the middle", 10000, 0, false, "\x7f\x7fz\x7f"},
      {"Backspace over a letter of two bytes", 32, 0, false, "\b"},
      {"Backspace at the line's start", 1, 0, false, "\b"},
      {"Delete at the line's end", int(line.size()) - 1, 0, false, "\x7f"},
      {"Backspace over a selection", 20, 30, false, "\b"},
  };
  auto type = [](ScriptEditor& e, const char* keys) {
    for (const QChar ch : QString::fromUtf8(keys)) {
      const int code = ch == u'\b' ? Qt::Key_Backspace : ch == QChar(0x7f) ? Qt::Key_Delete : Qt::Key_unknown;
      QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(e.component(), &press);
      QApplication::sendEvent(e.component(), &release);
    }
  };
  for (const Case& c : cases) {
    LongLine coloured(line);
    ScriptEditor plain;
    plain.loadLines({"XJQE", "", ""});
    plain.component()->SendScintilla(Sci::SCI_INSERTTEXT, coloured.start, line.c_str());
    for (ScriptEditor* e : {&coloured.editor, &plain}) {
      if (c.last) {
        QsciScintilla* s = e->component();
        const long length = s->SendScintilla(Sci::SCI_GETLENGTH);
        const long lastStart = s->SendScintilla(Sci::SCI_POSITIONFROMLINE, 2UL);
        s->SendScintilla(Sci::SCI_DELETERANGE, lastStart - 2, length - lastStart + 2);
        s->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
      }
      e->clearUndoHistory();
      e->setCaret(2, c.column);
      if (c.selectTo) e->setSelection(e->selStart(), e->selStart() + c.selectTo - c.column);
      e->component()->SendScintilla(Sci::SCI_SETOVERTYPE, c.overtype ? 1UL : 0UL);
      type(*e, c.keys);
    }
    EXPECT_EQ(coloured.editor.lines(), plain.lines()) << c.what;
    EXPECT_EQ(coloured.editor.caretColumn(), plain.caretColumn()) << c.what;
    EXPECT_EQ(coloured.editor.undoCount(), plain.undoCount()) << c.what;
    EXPECT_TRUE(colouredAsAfresh(coloured.sci)) << c.what;
    coloured.editor.undo();
    plain.undo();
    EXPECT_EQ(coloured.editor.lines(), plain.lines()) << c.what << ", undone";
    EXPECT_TRUE(colouredAsAfresh(coloured.sci)) << c.what << ", undone";
  }
}

// A script far longer than a screen: a jump far down colours the lines shown without the
// lines above them; those are coloured when they are shown in turn. Whatever is shown is
// coloured as the same text coloured afresh from the top, also after changes above it.
TEST(KlqLexerLargeScripts, TheLinesShownAreColouredWithoutTheLinesAbove) {
  const char* shapes[] = {"XJQE", "!?FU1; a remark !!VRv1:S0;", "* a whole-line remark", "!!IF:M^Hi $x$!^;",
                          "caf\xe9 ; x", "", "AUTO_ScriptDate=1.2.2024"};
  std::vector<std::string> lines;
  const int total = int(KlqLexer::kSkipLines) * 3;
  for (int i = 0; i < total; ++i) lines.push_back(shapes[i % 7]);
  ScriptEditor editor;
  KlqLexer lexer;
  editor.setHighlighter(&lexer);
  editor.resize(600, 400);
  editor.show();
  editor.loadLines(lines);
  QsciScintilla* sci = editor.component();

  ScriptEditor fresh;
  KlqLexer freshLexer;
  fresh.setHighlighter(&freshLexer);
  auto stylesOfLine = [](QsciScintilla* s, int line) {
    const long from = s->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long to = s->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1));
    std::string out;
    for (long p = from; p < to; ++p) out += char(s->SendScintilla(Sci::SCI_GETSTYLEAT, p));
    return out;
  };
  // The lines on screen are coloured as afresh.
  auto shownAsAfresh = [&](const char* when) {
    QApplication::processEvents();  // laid out and painted
    sci->viewport()->repaint();
    fresh.component()->SendScintilla(Sci::SCI_SETTEXT, 0UL, sci->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    fresh.component()->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    const int first = editor.topLine() - 1;
    const int shown = int(sci->SendScintilla(Sci::SCI_LINESONSCREEN));
    ASSERT_GT(shown, 3) << when;
    for (int line = first; line < first + shown; ++line)
      EXPECT_EQ(stylesOfLine(sci, line), stylesOfLine(fresh.component(), line)) << when << ", line " << line;
  };
  shownAsAfresh("at the top");
  editor.setCaret(total - 10, 1);
  editor.setTopLine(total - 30);
  shownAsAfresh("at the end");
  // The middle was jumped over: not coloured yet, and coloured once shown.
  const int middle = total / 2;
  EXPECT_EQ(stylesOfLine(sci, middle + 1), std::string(stylesOfLine(sci, middle + 1).size(), '\0'));
  editor.setTopLine(middle);
  shownAsAfresh("in the middle");
  // Changes far above the screen: a header line replaced, lines put in and taken out.
  editor.setTopLine(total - 30);
  QApplication::processEvents();
  sci->viewport()->repaint();
  editor.replaceLine(2, "AUTO_ScriptDate=3.4.2025");
  editor.insertLine(5, "!?FU2; ^");
  editor.deleteLine(9);
  shownAsAfresh("after changes at the top");
  editor.replaceLine(total - 20, "* now a remark");  // on screen, the lines above still uncoloured
  shownAsAfresh("after a change on screen");
  shownAsAfresh("painted again");
  editor.setTopLine(middle + 7);
  shownAsAfresh("in the middle again");
  editor.setTopLine(1);
  shownAsAfresh("at the top again");
}

}  // namespace
}  // namespace klq::ui
