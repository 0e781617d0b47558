// The search and replace dialogs in the main window (offscreen).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include "app/MainFormFixture.h"
#include "editor/ui/ScriptEditor.h"
#include "search/ui/SearchDialogs.h"
#include "search/ui/SearchFeature.h"

namespace klq::test {
namespace {

namespace cmd = klq::app::cmd;
using klq::search::TCRForm;
using klq::search::TSRForm;

// Each test drives one real main window through its commands, keys and dialog buttons, then reads
// back positions, text and recorded messages. Editor positions start at 1, a selection end is
// exclusive, and a line break counts as two characters. With the lines "cat Cat" and "a cat", the
// second line therefore starts at 10 and its "cat" is 12 to 15.
class SearchDialogs : public MainFormFixture {
 protected:
  // The base set-up has to come first and the window has to be started before its context is asked
  // for the search feature. The feature is checked before it is dereferenced, and a failed ASSERT
  // here keeps the test body from running with null dialogs.
  void SetUp() override {
    MainFormFixture::SetUp();
    start();
    activate();
    auto* feature = form_->context().feature<klq::search::SearchFeature>();
    ASSERT_NE(feature, nullptr);
    sr = &feature->searchDialog();
    cr = &feature->confirmDialog();
    ASSERT_NE(sr, nullptr);
    ASSERT_NE(cr, nullptr);
  }
  // Looks the editor up on each call instead of keeping a pointer, so it needs a started window
  // that has an editor.
  ui::ScriptEditor& ed() { return *form_->editor(); }
  // Opens the dialog in replace mode with these texts and presses OK.
  void replace(const QString& find, const QString& with, bool backward = false) {
    // The dialog is opened before the texts are set, so whatever it offers on opening is replaced
    // by the test's own texts.
    form_->commands().run(cmd::ReplaceDialog);
    sr->cbSearchText->setEditText(find);
    sr->cbReplaceText->setEditText(with);
    (backward ? sr->rbBackward : sr->rbForward)->setChecked(true);
    // The click is handled before it returns, so callers can check the question or the message
    // directly after replace().
    sr->btnOK->click();
  }
  // Gives an empty string when no message was shown, because back() on an empty list is undefined.
  // A comparison with an expected text then simply fails.
  QString lastMessage() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }

  // Both dialogs belong to the search feature. The test only borrows their addresses, and they are
  // null until SetUp has run.
  TSRForm* sr = nullptr;
  TCRForm* cr = nullptr;
};

// With nothing to search for, the key opens the dialog in search mode, with the replace controls
// hidden and no message shown.
TEST_F(SearchDialogs, F3WithAnEmptyBoxOpensTheSearchDialog) {
  ed().loadLines({"cat"});
  key(Qt::Key_F3);
  EXPECT_TRUE(sr->isVisible());
  EXPECT_FALSE(sr->replaceMode());
  EXPECT_EQ(sr->windowTitle(), "Search...");
  EXPECT_FALSE(sr->cbReplaceText->isVisible());
  EXPECT_FALSE(sr->cbSearchSelectedOnly->isVisible());
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SearchDialogs, F3SearchesOnFromTheSelectionEndAndReportsTheEnd) {
  ed().loadLines({"cat Cat", "a cat"});
  // The caret stands inside the first "cat", so that occurrence begins before the search start and
  // the first hit is "Cat" at 5 to 8.
  ed().setSelection(2, 2);
  form_->commands().run(cmd::SearchDialog);
  sr->cbSearchText->setEditText("cat");
  sr->btnOK->click();
  EXPECT_EQ(ed().selStart(), 5);  // from the caret on, letter case ignored
  EXPECT_EQ(ed().selEnd(), 8);
  EXPECT_TRUE(sr->isVisible());   // the dialog stays open
  // Cancel closes the dialog but the search text stays in its box, which is what lets the next F3
  // search without asking.
  sr->btnCancel->click();

  key(Qt::Key_F3);
  EXPECT_FALSE(sr->isVisible());  // searched again without showing the dialog
  // The search went on from 8, the end of the last hit, and crossed the line break: 7 characters,
  // 2 for the break, then "a " puts "cat" at 12.
  EXPECT_EQ(ed().selStart(), 12);
  EXPECT_EQ(ed().selEnd(), 15);
  EXPECT_TRUE(messages_.shown.empty());

  key(Qt::Key_F3);
  // Stops the test when no message came, since the title check below reads the last element of the
  // list directly.
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(lastMessage(), "Text \"cat\" not found.");
  EXPECT_EQ(messages_.shown.back().title, "Search...");
  // The caret goes back to where this search began (the start of the last occurrence).
  EXPECT_EQ(ed().selStart(), 12);
  // The search began with 12 to 15 selected, and after the failure only the caret at 12 is left.
  EXPECT_FALSE(ed().hasSelection());
}

// "ab" stands at 1, 4 and 7. Going up from the selection start 7 finds 4, then 1. A search from
// the selection end 9 would find the selected occurrence again.
TEST_F(SearchDialogs, BackwardSearchGoesUpFromTheSelectionStart) {
  ed().loadLines({"ab ab ab"});
  ed().setSelection(7, 9);
  form_->commands().run(cmd::SearchDialog);
  sr->cbSearchText->setEditText("ab");
  sr->rbBackward->setChecked(true);
  sr->btnOK->click();
  EXPECT_EQ(ed().selStart(), 4);
  // The dialog is still open, so a second OK goes on from the new selection at 4.
  sr->btnOK->click();
  EXPECT_EQ(ed().selStart(), 1);
}

// Each replacement is one character longer than "ab", so the range end must move from 9 to 10 and
// then to 11. After two replacements the last "ab" is at 9 to 11. With the end left at 9 it would
// fall outside the range and never be offered.
TEST_F(SearchDialogs, GrowingReplacementKeepsTheRangeEndInStep) {
  ed().loadLines({"ab ab ab", "ab"});
  ed().setSelection(1, 9);  // "ab ab ab": the last occurrence ends at the range end
  form_->commands().run(cmd::ReplaceDialog);
  // Opening the dialog with text selected both enables this box and checks it, so the replacement
  // is limited to the selection without a further click.
  EXPECT_TRUE(sr->cbSearchSelectedOnly->isEnabled());
  EXPECT_TRUE(sr->cbSearchSelectedOnly->isChecked());
  EXPECT_EQ(sr->windowTitle(), "Replace...");
  sr->cbSearchText->setEditText("ab");
  sr->cbReplaceText->setEditText("xyz");
  sr->btnOK->click();
  ASSERT_TRUE(cr->isVisible());
  // The search dialog gives way to the question; the two are not shown together.
  EXPECT_FALSE(sr->isVisible());
  EXPECT_EQ(cr->lblConfirmation->text(), "Replace this occurence of \"ab\"?");
  cr->btnReplace->click();
  ASSERT_TRUE(cr->isVisible());
  EXPECT_EQ(ed().selStart(), 5);
  cr->btnReplace->click();
  ASSERT_TRUE(cr->isVisible());
  EXPECT_EQ(ed().selStart(), 9);  // the last one before the first range end is still offered
  // Nothing is left inside the range after this answer, so the question closes by itself. The "ab"
  // on the second line lies beyond the range end.
  cr->btnReplace->click();
  EXPECT_FALSE(cr->isVisible());
  EXPECT_EQ(ed().text(), "xyz xyz xyz\r\nab\r\n");  // the line outside the selection is kept
  // Answering one at a time ends with the not-found message even though three occurrences were
  // replaced. The count is reported only after replacing all.
  EXPECT_EQ(lastMessage(), "Text \"ab\" not found.");
}

// "abc" stands at 1, 5 and 9, and the caret at 12 is the end of the line. Going up, the offers
// come at 9, 5 and 1: a shorter text put in at 9 does not move the occurrences before it. The
// skipped one at 5 stays.
TEST_F(SearchDialogs, ShrinkingReplacementBackward) {
  ed().loadLines({"abc abc abc"});
  ed().setSelection(12, 12);
  replace("abc", "q", true);
  ASSERT_TRUE(cr->isVisible());
  EXPECT_EQ(ed().selStart(), 9);
  cr->btnReplace->click();
  EXPECT_EQ(ed().selStart(), 5);
  cr->btnSkip->click();
  EXPECT_EQ(ed().selStart(), 1);
  cr->btnReplace->click();
  EXPECT_EQ(ed().text(), "q abc q\r\n");
  EXPECT_EQ(lastMessage(), "Text \"abc\" not found.");
}

// "x" and its line break take positions 1 to 3, so the first "cat" is 4 to 7. The whole-word
// option leaves "cats" alone, which makes three replacements. "dog" is as long as "cat", so the
// last one still ends at 21.
TEST_F(SearchDialogs, YesToAllAfterTheFirstOfferIsOneEdit) {
  ed().loadLines({"x", "cat cat", "cats cat"});
  ed().setSelection(1, 1);
  ed().setTopLine(1);
  const std::string before = ed().text();
  // Has to be set before replace(), which opens the dialog and presses OK in one go.
  sr->cbSearchWholeWords->setChecked(true);
  replace("cat", "dog");
  ASSERT_TRUE(cr->isVisible());
  EXPECT_EQ(ed().selStart(), 4);
  // The occurrence on offer has not been replaced yet, so it is part of the count of three.
  cr->btnReplaceAll->click();
  EXPECT_FALSE(cr->isVisible());
  EXPECT_EQ(ed().text(), "x\r\ndog dog\r\ncats dog\r\n");
  EXPECT_EQ(lastMessage(), "3 replacements are made.");
  EXPECT_EQ(messages_.shown.back().title, "Replace...");
  // Nothing stays selected: the caret stands after the last replacement.
  EXPECT_FALSE(ed().hasSelection());
  EXPECT_EQ(ed().selStart(), 21);
  // A typed letter would overwrite a selection. Landing behind "dog" shows that the caret stands
  // at 21 with nothing selected.
  QTest::keyClick(ed().component(), Qt::Key_Z);
  EXPECT_EQ(ed().text(), "x\r\ndog dog\r\ncats dogz\r\n");
  // Takes back the typed "z", so that the next undo meets the replacement of all three alone.
  ed().undo();
  // One undo brings back the text and the occurrence that was offered.
  ed().undo();
  EXPECT_EQ(ed().text(), before);
  EXPECT_EQ(ed().selStart(), 4);
  EXPECT_EQ(ed().selEnd(), 7);
  // Two undos empty the list, so the three replacements were one step and loading the text was
  // none.
  EXPECT_FALSE(ed().canUndo());
  sr->cbSearchWholeWords->setChecked(false);
}

// Skipping moves the question to the second occurrence, but replacing all afterwards still takes
// in the skipped one. The count is therefore 3 and not 2, in both directions.
TEST_F(SearchDialogs, NextThenYesToAllReplacesTheSkippedOccurrence) {
  for (bool backward : {false, true}) {
    // Both rounds share one window, and the first round's message would otherwise satisfy the
    // second round's check.
    messages_.shown.clear();
    ed().loadLines({"ab ab ab"});
    // Forward starts at the first character. Backward starts at 9, just past the 8 characters of
    // the line, so the last "ab" is included.
    ed().setSelection(backward ? 9 : 1, backward ? 9 : 1);
    replace("ab", "c", backward);
    ASSERT_TRUE(cr->isVisible());
    cr->btnSkip->click();
    ASSERT_TRUE(cr->isVisible());
    cr->btnReplaceAll->click();
    EXPECT_EQ(ed().text(), "c c c\r\n") << backward;
    EXPECT_EQ(lastMessage(), "3 replacements are made.") << backward;
  }
}

// Pressing OK in replace mode closes the search dialog even when there is no occurrence to ask
// about, and the caret returns to 2, where it stood before.
TEST_F(SearchDialogs, NothingFoundInReplaceModeRestoresTheView) {
  ed().loadLines({"abc"});
  ed().setSelection(2, 2);
  replace("zzz", "q");
  EXPECT_FALSE(cr->isVisible());
  EXPECT_FALSE(sr->isVisible());
  EXPECT_EQ(lastMessage(), "Text \"zzz\" not found.");
  EXPECT_EQ(ed().selStart(), 2);
  EXPECT_FALSE(ed().hasSelection());
}

// An empty selection gives no range to limit the replacement to, so the box is both disabled and
// unchecked.
TEST_F(SearchDialogs, WithoutSelectionSelectedOnlyIsOff) {
  ed().loadLines({"abc"});
  form_->commands().run(cmd::ReplaceDialog);
  EXPECT_FALSE(sr->cbSearchSelectedOnly->isEnabled());
  EXPECT_FALSE(sr->cbSearchSelectedOnly->isChecked());
  EXPECT_TRUE(sr->cbReplaceText->isVisible());
}

// OK with an empty box is ignored: the dialog stays open, no question or message appears and the
// selection still starts at 2.
TEST_F(SearchDialogs, EmptySearchBoxChangesNothing) {
  ed().loadLines({"abc"});
  ed().setSelection(2, 3);
  form_->commands().run(cmd::ReplaceDialog);
  // Cleared explicitly, so the result does not depend on what the dialog offered when it opened.
  sr->cbSearchText->setEditText("");
  sr->btnOK->click();
  EXPECT_TRUE(sr->isVisible());
  EXPECT_FALSE(cr->isVisible());
  EXPECT_EQ(ed().selStart(), 2);
  EXPECT_TRUE(messages_.shown.empty());
}

// The list grows as "one", then "two, one", then "one, two", because a repeated text moves to the
// top instead of being added again. "ONE" differs in letter case and gets its own entry. None of
// the texts occurs in "abc", so a failed search is remembered too.
TEST_F(SearchDialogs, HistoryKeepsOneEntryPerExactText) {
  ed().loadLines({"abc"});
  for (const char* text : {"one", "two", "one", "ONE"}) {
    form_->commands().run(cmd::SearchDialog);
    sr->cbSearchText->setEditText(text);
    sr->btnOK->click();
  }
  QStringList items;
  for (int i = 0; i < sr->cbSearchText->count(); ++i) items << sr->cbSearchText->itemText(i);
  EXPECT_EQ(items, (QStringList{"ONE", "one", "two"}));
}

TEST_F(SearchDialogs, CaptionComesFromTheIniFileEachTimeItIsShown) {
  ed().loadLines({"abc"});
  form_->commands().run(cmd::ReplaceDialog);
  EXPECT_EQ(sr->windowTitle(), "Replace...");
  // Written while the dialog is already open. Running the command again is enough to pick up the
  // new captions: Hint11 titles the replace mode and Hint4 the search mode.
  program_.file("KLQ_SE.ini", "[ToolBar1]\nHint4=Find it\nHint11=Swap it\n");
  form_->commands().run(cmd::ReplaceDialog);
  EXPECT_EQ(sr->windowTitle(), "Swap it");
  form_->commands().run(cmd::SearchDialog);
  EXPECT_EQ(sr->windowTitle(), "Find it");
}

// QRect::bottom() is the last pixel row inside the caret's rectangle, so one more gives the first
// row below it and the question does not cover the line it asks about.
TEST_F(SearchDialogs, ConfirmDialogSitsBelowTheCaretLine) {
  ed().loadLines({"one", "two cat"});
  ed().setSelection(1, 1);
  replace("cat", "dog");
  ASSERT_TRUE(cr->isVisible());
  // Read only after the question is up, because by then the caret has moved from the first line to
  // the "cat" on the second.
  const QRect caret = ed().caretScreenRect();
  EXPECT_EQ(cr->pos(), QPoint(caret.left(), caret.bottom() + 1));
}

}  // namespace
}  // namespace klq::test

namespace klq::test {
namespace {

TEST_F(SearchDialogs, ApplyLanguageReTextsBothDialogsAndSelectsForward) {
  const std::string path = program_.file("Languages/Test.ini",
                                         "[SearchReplace]\nLabel1=Find:\nrgSearchDirection=Way\n"
                                         "rbBackward=Up\ncConfirmreplace=Sure?\n"
                                         "lblConfirmation=Swap \"%s\"?\ncbOntop=Top\n");
  // Backward is chosen first, so that finding forward checked afterwards shows that applying the
  // language changed it.
  sr->rbBackward->setChecked(true);
  form_->ApplyLanguage(QString::fromStdString(path));
  EXPECT_EQ(sr->Label1->text(), "Find:");
  EXPECT_EQ(sr->Label2->text(), "Replace with:");  // a missing key keeps its default
  // The group title gets a blank on each side of the text from the language file.
  EXPECT_EQ(sr->rgSearchDirection->title(), " Way ");
  EXPECT_EQ(sr->rbBackward->text(), "Up");
  EXPECT_TRUE(sr->rbForward->isChecked());
  EXPECT_EQ(cr->windowTitle(), "Sure?");
  EXPECT_EQ(cr->Ontop->text(), "Top");
  ed().loadLines({"cat"});
  ed().setSelection(1, 1);
  replace("cat", "dog");
  // The language file's "%s" is filled with the search text when the question is asked.
  EXPECT_EQ(cr->lblConfirmation->text(), "Swap \"cat\"?");
}

}  // namespace
}  // namespace klq::test

namespace klq::test {
namespace {

// While the question is open the offered text is selected in the editor, so a key that got through
// would change the very occurrence being asked about. The keys go straight to the editor's widget
// to show that it ignores them, whatever has the focus.
TEST_F(SearchDialogs, WhileTheQuestionWaitsNoKeyReachesTheScript) {
  ed().loadLines({"one cat", "two"});
  ed().setSelection(1, 1);
  replace("cat", "dog");
  ASSERT_TRUE(cr->isVisible());
  ASSERT_EQ(ed().selectedText(), "cat");
  // Typed ahead into the editor before the question took the focus, and a window key.
  QTest::keyClick(ed().component(), Qt::Key_Return);
  // With "cat" selected, this letter would replace it and Delete would remove it.
  QTest::keyClick(ed().component(), Qt::Key_X);
  QTest::keyClick(ed().component(), Qt::Key_Delete);
  QTest::keyClick(ed().component(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(ed().text(), "one cat\r\ntwo\r\n");
  EXPECT_EQ(ed().selectedText(), "cat");
  cr->btnReplace->click();
  EXPECT_FALSE(cr->isVisible());
  EXPECT_EQ(ed().text(), "one dog\r\ntwo\r\n");
  // Once it is answered, keys reach the script again.
  ed().setSelection(1, 1);
  QTest::keyClick(ed().component(), Qt::Key_X);
  EXPECT_EQ(ed().text(), "xone dog\r\ntwo\r\n");
}

// In "aba ab aba ab" the text "ab" first occurs inside "aba" at 1 to 3 and next as a word at 5 to
// 7. Completing the typed "ab" to "aba" would select 1 to 4 instead, so the selection end tells
// the two apart.
TEST_F(SearchDialogs, TheBoxesSearchWhatIsTypedAndEnterWorksAtOnce) {
  ed().loadLines({"aba ab aba ab"});
  ed().setSelection(1, 1);
  form_->commands().run(cmd::SearchDialog);
  sr->cbSearchText->setEditText("aba");
  sr->btnOK->click();
  ASSERT_EQ(ed().selStart(), 1);
  sr->btnCancel->click();

  // Reopened: the last text is offered, selected, and the first Enter searches it.
  ed().setSelection(1, 1);
  form_->commands().run(cmd::SearchDialog);
  // Keys are sent to the combo box's inner edit field, which is where a user's typing and Enter
  // arrive.
  QLineEdit* edit = sr->cbSearchText->lineEdit();
  ASSERT_EQ(edit->text(), "aba");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(ed().selStart(), 1);
  EXPECT_EQ(ed().selEnd(), 4);

  // "ab" typed over it is searched as typed, not completed from the history to "aba".
  ed().setSelection(1, 1);
  edit->selectAll();
  // Real key events are needed here, because setEditText would bypass the completion that this
  // step is about.
  QTest::keyClicks(edit, "ab");
  EXPECT_EQ(sr->cbSearchText->currentText(), "ab");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(sr->searchText(), "ab");
  EXPECT_EQ(ed().selStart(), 1);
  EXPECT_EQ(ed().selEnd(), 3);
  // Enter goes on from 3, the end of the last hit, without the text being typed again.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(ed().selStart(), 5);  // the next "ab", the word of its own
  EXPECT_EQ(ed().selEnd(), 7);
  // The history is still offered as a list.
  EXPECT_EQ(sr->cbSearchText->itemText(0), "ab");
  // The newer search stands above the older one, although "ab" is the beginning of "aba".
  EXPECT_EQ(sr->cbSearchText->itemText(1), "aba");
}

}  // namespace
}  // namespace klq::test
