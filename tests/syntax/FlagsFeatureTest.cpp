// The flags dialog from the syntax lists of the main window.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

#include "app/FeatureTestHelpers.h"
#include "app/MainFormFixture.h"
#include "editor/ui/BookmarkBar.h"
#include "editor/ui/BookmarksFeature.h"
#include "editor/ui/ScriptEditor.h"
#include "settings/SettingsStore.h"
#include "syntax/ui/FlagsWindow.h"
#include "syntax/ui/SyntaxPanel.h"

namespace klq::test {
namespace {

using syntax::FlagState;

class Flags : public MainFormFixture {
 protected:
  // The settings have to be stored before start(), so that the window comes up with them. Text and
  // caret follow, as they need the running editor; the caret ends on the empty line after the
  // header, where items are inserted.
  void startWith(bool flagsDialogue, bool searchAll = false) {
    Registry reg = registry();
    SettingsStore settings(reg, programDir());
    settings.setBool(Setting::FlagsDialogue, flagsDialogue);
    settings.setBool(Setting::FlagsDialogue_SearchAllFlags1, searchAll);
    start();
    activate();
    editor()->setText("XJQE\r\n");
    editor()->setCaret(2, 1);
  }
  ui::ScriptEditor* editor() { return form_->editor(); }
  // A double click on trigger item `row` (the sample database's flag items start at 2).
  void doubleClickTrigger(int row) {
    // The row is made current before the signal is sent, so the list and the signal agree on the
    // item, as after a real double click.
    form_->syntaxPanel()->itemList(0)->setCurrentRow(row);
    emit form_->syntaxPanel()->itemActivated(0, row);
  }
};

TEST_F(Flags, ItemsBeforeTheFlagItemsInsertDirectly) {
  startWith(true);
  bool seen = false;
  // The watcher closes the dialog should it appear, so a failure shows in seen instead of leaving
  // the test stuck in a modal window.
  QPointer<QTimer> watch = whenModal<ui::TFlagsForm>([](ui::TFlagsForm& w) { w.reject(); }, &seen);
  doubleClickTrigger(1);
  // Gives a dialog opened with a delay time to appear before its absence is taken as proof.
  QTest::qWait(50);
  // The timer refers to the local variable seen and must not fire after the test has ended. The
  // QPointer turns null if the timer is already gone, and deleting null does nothing.
  delete watch;
  EXPECT_FALSE(seen);
  EXPECT_NE(editor()->text().find("!?GL;"), std::string::npos);
}

TEST_F(Flags, TickedAndGreyedFlagsMakeTheConditionOkInsertsIt) {
  startWith(true);
  QString heading, afterTicks, afterClear;
  // Starts as true, so the expected false can only come from the dialog.
  bool commentEnabled = true, seen = false;
  // Has to be set up before the double click, which returns only once the dialog is closed. The
  // callback copies what it reads into local variables, to be checked after the form has gone.
  whenModal<ui::TFlagsForm>(
      [&](ui::TFlagsForm& w) {
        heading = w.Label1->text();
        commentEnabled = w.ButtonComment->isEnabled();
        w.setState(2, FlagState::Up);
        w.setState(5, FlagState::Up);
        // Flag 2 was up a moment ago; its last state counts, hence -2 in the condition.
        w.setState(2, FlagState::Down);
        afterTicks = w.Edit1->text();
        w.findChild<QPushButton*>("ClearAllButton")->click();
        afterClear = w.Edit1->text();
        w.setState(1, FlagState::Up);
        w.setState(2, FlagState::Down);
        // Return in the edit line acts as OK, so the line with flags 1 and -2 is inserted and the
        // cleared one is not.
        QTest::keyClick(w.Edit1, Qt::Key_Return);
      },
      &seen);
  doubleClickTrigger(4);  // "!?FU#;"
  ASSERT_TRUE(seen);
  EXPECT_TRUE(heading.startsWith("Flags for {")) << heading.toStdString();
  EXPECT_FALSE(commentEnabled);
  EXPECT_EQ(afterTicks, "!?FU#&&-2/5;");
  EXPECT_EQ(afterClear, "!?FU#;");
  EXPECT_NE(editor()->text().find("!?FU#&1/-2;"), std::string::npos) << editor()->text();
}

TEST_F(Flags, CommentSetAndRemovedWithTheBookmarksShifted) {
  startWith(true);
  editor()->setText("XJQE\r\na\r\nb\r\nc");
  auto* marks = form_->context().feature<ui::BookmarksFeature>();
  ASSERT_NE(marks, nullptr);
  ui::BookmarkBar* bookmarks = &marks->bar();
  editor()->setCaret(3, 1);
  bookmarks->createBookmark();
  editor()->setCaret(4, 1);
  bookmarks->createBookmark();
  editor()->setCaret(2, 1);  // not the last line, which a header insertion extends
  const std::string before = editor()->text();

  QString removeEnabledBefore, entryAfterSet, entryAfterRemove;
  whenModal<ui::TFlagsForm>([&](ui::TFlagsForm& w) {
    w.CheckListBox1->setCurrentRow(6);  // flag 7
    removeEnabledBefore = w.Remove1->isEnabled() ? "yes" : "no";
    w.Edit2->setText("seven");
    // Writes the comment into the script at once, not on OK, so closing the dialog with reject
    // does not undo it.
    w.Set1->trigger();
    entryAfterSet = w.entryText(7);
    w.reject();  // comments stay
  });
  doubleClickTrigger(4);
  EXPECT_EQ(removeEnabledBefore, "no");
  EXPECT_TRUE(entryAfterSet.startsWith('*'));
  EXPECT_EQ(editor()->line(2), "AUTO_CommentForFlag7=seven");
  EXPECT_EQ(bookmarks->lines(), (std::vector<int>{4, 5}));

  QString comment;
  // A second dialog shows that the comment is read back from the script and not remembered by the
  // first one.
  whenModal<ui::TFlagsForm>([&](ui::TFlagsForm& w) {
    w.CheckListBox1->setCurrentRow(6);
    comment = w.Edit2->text();
    w.Remove1->trigger();
    entryAfterRemove = w.entryText(7);
    w.reject();
  });
  doubleClickTrigger(4);
  EXPECT_EQ(comment, "seven");
  EXPECT_TRUE(entryAfterRemove.startsWith(' '));
  EXPECT_EQ(editor()->text(), before);
  EXPECT_EQ(editor()->caretLine(), 2);
  EXPECT_EQ(bookmarks->lines(), (std::vector<int>{3, 4}));
}

TEST_F(Flags, SettingOffInsertsUnlessSetFlagsIsChosen) {
  startWith(false, true);
  // Flag 1001 has a comment but lies past the 1000 entries that the list is expected to have.
  editor()->setText("XJQE\r\nAUTO_CommentForFlag3=three\r\nAUTO_CommentForFlag1001=beyond\r\n");
  bool seen = false;
  QPointer<QTimer> watch = whenModal<ui::TFlagsForm>([](ui::TFlagsForm& w) { w.reject(); }, &seen);
  doubleClickTrigger(4);
  QTest::qWait(50);
  delete watch;
  EXPECT_FALSE(seen);
  EXPECT_NE(editor()->text().find("!?FU#;"), std::string::npos);

  QAction* setFlags = form_->commands().action(app::cmd::SetFlags);
  ASSERT_NE(setFlags, nullptr);
  // The command is hidden until a flag item is right-clicked.
  EXPECT_FALSE(setFlags->isVisible());
  QString entry3;
  int count = 0;
  whenModal<ui::TFlagsForm>(
      [&](ui::TFlagsForm& w) {
        entry3 = w.entryText(3);
        count = w.CheckListBox1->count();
        w.reject();
      },
      &seen);
  setFlags->setVisible(true);  // as a right click on a flag item leaves it
  form_->syntaxPanel()->showKindPage(0);
  // The command is given no row, so the item has to be the current one of the page shown.
  form_->syntaxPanel()->itemList(0)->setCurrentRow(4);
  form_->commands().run(app::cmd::SetFlags);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(entry3.startsWith('*'));  // marked: the search setting is on
  EXPECT_EQ(count, 1000);
  // Running the command hides it again, so the next double click follows the setting once more.
  EXPECT_FALSE(setFlags->isVisible());
}

TEST_F(Flags, CommentWaitsForAChosenEntryAndOkSaysWhatTheCodePageCannotHold) {
  startWith(true);
  editor()->setText("XJQE\r\nauto_commentforflag7=seven\r\nb");
  editor()->setCaret(3, 1);
  bool focusedEnabled = true, stayedOpen = false;
  QString chosenComment;
  whenModal<ui::TFlagsForm>([&](ui::TFlagsForm& w) {
    w.CheckListBox1->setFocus();
    // Lets pending focus events arrive first. Focus alone, without a chosen entry, must not enable
    // the button.
    QCoreApplication::processEvents();
    focusedEnabled = w.ButtonComment->isEnabled();
    w.CheckListBox1->setCurrentRow(6);  // flag 7, its comment line in small letters
    chosenComment = w.Edit2->text();
    w.Remove1->trigger();
    // U+4E2D is a Chinese character, which the code page of the script cannot hold.
    w.Edit1->setText(QString::fromUtf8("!?FU#; \u4E2D"));
    w.findChild<QPushButton*>("OkButton")->click();
    // Read before reject, which would close the form in any case; OK has to refuse the line and
    // leave the dialog open.
    stayedOpen = w.isVisible();
    w.reject();
  });
  doubleClickTrigger(4);
  EXPECT_FALSE(focusedEnabled);
  EXPECT_EQ(chosenComment, "seven");
  EXPECT_EQ(editor()->line(2), "b");  // the comment line removed, whatever its letter case
  EXPECT_EQ(editor()->text().find("commentforflag7"), std::string::npos);
  EXPECT_TRUE(stayedOpen);
  // Calling back() on an empty list is undefined, so the test stops here if no message was shown.
  ASSERT_FALSE(messages_.shown.empty());
  EXPECT_TRUE(messages_.shown.back().text.startsWith("The script line holds a character that the code page"))
      << messages_.shown.back().text.toStdString();
}

}  // namespace
}  // namespace klq::test
