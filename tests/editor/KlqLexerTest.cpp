// The colouring of long runs: cut into short pieces that look exactly alike.
#include "editor/KlqTokenizer.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptEditor.h"

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace klq::ui
