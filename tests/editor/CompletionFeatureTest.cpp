// The fast insert list in the main window: built after the load, opened by Insert,
// completing the word before the caret.
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

#include "app/FeatureTestHelpers.h"
#include "app/MainFormFixture.h"
#include "editor/ui/CompletionFeature.h"
#include "editor/ui/CompletionPopup.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"

namespace klq::test {
namespace {

// Drives the real main form with key events. Positions given to setScript count from 1, so column
// 7 in "ab !?F" is just behind its sixth character.
class Completion : public MainFormFixture {
 protected:
  // The INI file has to exist before start(), because the list is built after the load. A failed
  // ASSERT here leaves only this helper, not the calling test, and popup_ then stays null.
  void startWithList(const std::string& iniLines) {
    program_.file("InsList.INI", iniLines);
    start();
    activate();
    feature_ = featureOf<ui::CompletionFeature>(*form_);
    ASSERT_NE(feature_, nullptr);
    popup_ = feature_->popup();
    editor()->setFocus();
  }
  ui::ScriptEditor* editor() { return form_->editor(); }
  void type(const QString& text) { QTest::keyClicks(editor()->component(), text); }
  void press(Qt::Key k) { QTest::keyClick(editor()->component(), k); }
  void setScript(const std::string& text, int line, int column) {
    editor()->setText(text);
    editor()->setCaret(line, column);
  }

  ui::CompletionFeature* feature_ = nullptr;
  ui::CompletionPopup* popup_ = nullptr;
};

TEST_F(Completion, ListOfBeginWordConfigurationAndFileEntries) {
  // An empty file section gives six entries, at indexes 0 to 5, so these two land at 6 and 7. The
  // second text is longer than 13 characters and is shown as its first ten, "!!IF:M^Hel", plus
  // three dots.
  startWithList("[Items]\n0=[_LINE#_]\n1=!!IF:M^Hello world^;\n[Captions]\n0=Line number\n1=Greeting\n");
  const auto& e = feature_->entries();
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[0].shown, "XJQE\tBegining of the scrypt");
  EXPECT_EQ(e[1].shown, "!?FU#;\tFunction section");
  EXPECT_EQ(e[7].shown, "!!IF:M^Hel...\tGreeting");
  EXPECT_EQ(popup_->count(), 8);
  EXPECT_EQ(popup_->title(), "Fast insert list");
  EXPECT_FALSE(popup_->isOpen());
}

TEST_F(Completion, InsertOpensAndEnterReplacesTheWordAndAppendsASpace) {
  startWithList("");
  setScript("ab !?F\r\nnext", 1, 7);
  type("x");  // typing never opens the list
  EXPECT_FALSE(popup_->isOpen());
  // Takes the "x" away again, so the word before the caret is "!?F" when the list opens.
  press(Qt::Key_Backspace);
  press(Qt::Key_Insert);
  ASSERT_TRUE(popup_->isOpen());
  EXPECT_EQ(popup_->currentIndex(), 1);  // the first entry starting with "!?F"
  type("U");
  // The selection is read after a turn of the event loop, so that work queued by the keystroke has
  // run.
  QCoreApplication::processEvents();
  EXPECT_EQ(popup_->currentIndex(), 1);  // still "!?FU#;"
  press(Qt::Key_Down);                    // "!!FU#:P;"
  press(Qt::Key_Return);
  EXPECT_FALSE(popup_->isOpen());
  EXPECT_EQ(editor()->line(1), "ab !!FU#:P; ");
  EXPECT_EQ(editor()->line(2), "next");
  // The caret stops before the appended space: "ab !!FU#:P;" has 11 characters, which makes the
  // caret's column 12, counted from 1.
  EXPECT_EQ(editor()->caretColumn(), 12);
  EXPECT_FALSE(editor()->hasSelection());
  // Removing the word, inserting the text and adding the space undo together, while the "U" typed
  // before them stays.
  editor()->undo();  // one step
  EXPECT_EQ(editor()->line(1), "ab !?FU");
}

TEST_F(Completion, MacrosTakeTheirValueAtTheChoice) {
  startWithList("[Items]\n0=[_LINE#_]\n1=[_FILENAME_]\n2=Line [_LINE#_]\n[Captions]\n0=L\n1=F\n2=T\n");
  setScript("a\r\nb\r\nc ", 3, 3);
  press(Qt::Key_Insert);
  // Index 6 is the first file entry, behind the six built-in ones.
  popup_->setCurrentIndex(6);
  press(Qt::Key_Return);
  EXPECT_EQ(editor()->line(3), "c 3 ");
  // The caret was left between "3" and the appended space. The next choice therefore replaces "3"
  // and adds a space of its own, which is why two spaces follow "Untitled".
  press(Qt::Key_Insert);  // the word is now "3"
  popup_->setCurrentIndex(7);
  press(Qt::Key_Tab);
  EXPECT_EQ(editor()->line(3), "c Untitled  ");
  setScript("x", 1, 2);
  press(Qt::Key_Insert);
  // Here the macro is only part of the text, so it goes in unexpanded.
  popup_->setCurrentIndex(8);
  press(Qt::Key_Return);
  EXPECT_EQ(editor()->line(1), "Line [_LINE#_] ");
}

TEST_F(Completion, EndOfWordCharacterCompletesThenIsTyped) {
  startWithList("[Items]\n0=\n[Captions]\n0=only caption\n");
  setScript("call XJ", 1, 8);
  press(Qt::Key_Insert);
  EXPECT_EQ(popup_->currentIndex(), 0);  // "XJQE"
  // The bracket ends the word: the current entry is inserted first, then "(" is typed at the
  // caret, in front of the appended space.
  type("(");
  EXPECT_FALSE(popup_->isOpen());
  EXPECT_EQ(editor()->line(1), "call XJQE( ");
  // An empty text removes the word; Escape closes without a change.
  setScript("one two", 1, 8);
  press(Qt::Key_Insert);
  popup_->setCurrentIndex(6);
  press(Qt::Key_Return);
  EXPECT_EQ(editor()->line(1), "one  ");
  press(Qt::Key_Insert);
  press(Qt::Key_Escape);
  EXPECT_FALSE(popup_->isOpen());
  EXPECT_EQ(editor()->line(1), "one  ");
}

TEST_F(Completion, PastTheLineEndTheWordIsEmptyAndTheLineIsKept) {
  startWithList("");
  setScript("ab cd\r\nnext", 1, 9);  // three columns past "ab cd"
  press(Qt::Key_Insert);
  ASSERT_TRUE(popup_->isOpen());
  EXPECT_EQ(popup_->currentIndex(), 0);  // no word to follow
  press(Qt::Key_Return);
  // The three missing columns are filled with spaces before the text goes in, so the caret ends
  // behind 5 + 3 + 4 characters, at column 13.
  EXPECT_EQ(editor()->line(1), "ab cd   XJQE ");
  EXPECT_EQ(editor()->caretColumn(), 13);
  EXPECT_EQ(editor()->line(2), "next");
  // What is typed there is the word.
  setScript("ab cd", 1, 8);
  // Column 8 is two past the end of "ab cd", so two spaces of padding come before the typed word
  // and are not part of it.
  press(Qt::Key_Insert);
  type("!?F");
  QCoreApplication::processEvents();
  EXPECT_EQ(popup_->currentIndex(), 1);  // "!?FU#;"
  press(Qt::Key_Return);
  EXPECT_EQ(editor()->line(1), "ab cd  !?FU#; ");
}

TEST_F(Completion, RebuiltWhenTheSettingsAreApplied) {
  startWithList("");
  ASSERT_EQ(feature_->entries().size(), 6u);
  ASSERT_TRUE(klq::writeInsertListFile(programDir() + "/InsList.INI", {{"new", "New"}}));
  // The file is read again here, so the new entry joins the six built-in ones without a restart.
  feature_->applySettings();
  ASSERT_EQ(feature_->entries().size(), 7u);
  EXPECT_EQ(feature_->entries().back().insert, "new");
  EXPECT_EQ(popup_->count(), 7);
}

TEST_F(Completion, CtrlSpaceOpensTheListAsInsertDoes) {
  startWithList("");
  setScript("ab !?F", 1, 7);
  QTest::keyClick(editor()->component(), Qt::Key_Space, Qt::ControlModifier);
  ASSERT_TRUE(popup_->isOpen());
  EXPECT_EQ(popup_->currentIndex(), 1);
  // A second press must leave the list open rather than toggle it.
  QTest::keyClick(editor()->component(), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(popup_->isOpen());
  EXPECT_EQ(editor()->line(1), "ab !?F");  // the key types nothing
}

TEST_F(Completion, CaptionsFitBesideTheScrollBar) {
  startWithList("[Items]\n0=a\n1=b\n2=c\n3=d\n4=e\n[Captions]\n0=A rather long caption of this entry\n"
                "1=B\n2=C\n3=D\n4=E\n");
  setScript("", 1, 1);
  press(Qt::Key_Insert);
  QCoreApplication::processEvents();
  ASSERT_TRUE(popup_->isOpen());
  auto* list = popup_->findChild<QTreeWidget*>("CompletionList");
  // Six built-in and five file entries must exceed the visible lines; otherwise no scroll bar
  // would narrow the list and the width check below would prove little.
  ASSERT_GT(list->topLevelItemCount(), ui::CompletionPopup::kVisibleLines);
  ASSERT_TRUE(list->verticalScrollBar()->isVisible());
  // Qt's item views keep the focus frame margin plus one pixel free on both sides of a text, and a
  // caption without that room is drawn shortened.
  const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
  const QFontMetrics fm(list->font());
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QString caption = list->topLevelItem(i)->text(1);
    // The viewport width already excludes the scroll bar, so what the first column leaves over is
    // the real room for a caption.
    EXPECT_GE(list->viewport()->width() - list->columnWidth(0), fm.horizontalAdvance(caption) + margin)
        << caption.toStdString();
  }
}

}  // namespace
}  // namespace klq::test
