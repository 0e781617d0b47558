// The syntax panel reached from the keyboard: showing a list selects nothing in it.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <Qsci/qsciscintilla.h>

#include "MainFormFixture.h"
#include "editor/ui/ScriptEditor.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanels.h"
#include "syntax/ui/SyntaxPanelsFeature.h"
#include "syntax/ui/SyntaxPanel.h"

namespace klq::test {
namespace {

class MainWindowPanels : public MainFormFixture {
 protected:
  QString comment() { return form_->commentPanel()->commentBox()->toPlainText(); }
  void expectNothingChosen(int kind, const QString& commentBefore) {
    ui::SyntaxList* items = form_->syntaxPanel()->itemList(kind);
    EXPECT_TRUE(items->selectionModel()->selectedIndexes().isEmpty()) << kind;
    EXPECT_EQ(items->currentRow(), -1) << kind;
    EXPECT_TRUE(form_->syntaxPanel()->optionsList(kind)->selectionModel()->selectedIndexes().isEmpty()) << kind;
    EXPECT_EQ(comment(), commentBefore) << kind;
  }
};

TEST_F(MainWindowPanels, SyntaxKeysAndTabSwitchesShowAListWithoutChoosingAnItem) {
  start();
  activate();
  const QString before = comment();
  const Qt::Key keys[] = {Qt::Key_T, Qt::Key_R, Qt::Key_I};
  for (int kind = 0; kind < 3; ++kind) {
    key(keys[kind], Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), form_->syntaxPanel()->itemList(kind));
    expectNothingChosen(kind, before);
  }
  // Back by the tabs, with the focus in a list.
  QTabWidget* kinds = form_->syntaxPanel()->scriptPages();
  for (int kind : {1, 0}) {
    kinds->setCurrentIndex(kind);
    QApplication::processEvents();
    expectNothingChosen(kind, before);
  }
  // The keyboard still chooses: Down takes the first item.
  form_->syntaxPanel()->itemList(0)->setFocus();
  key(Qt::Key_Down);
  EXPECT_EQ(form_->syntaxPanel()->itemList(0)->currentRow(), 0);
  EXPECT_NE(comment(), before);
}

TEST_F(MainWindowPanels, TheSearchButtonStaysDisabledWhileTheSearchRuns) {
  start();
  activate();
  ui::ScriptEditor* editor = form_->editor();
  editor->setText("!?FU1;");
  editor->setSelection(1, 5);
  QToolButton* search = form_->findChild<QToolButton*>("ToolButton23");
  editor->setFocus();
  key(Qt::Key_Shift);  // a key release finds the selection
  ASSERT_TRUE(search->isEnabled());

  int polls = 0, enabledWhileRunning = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!form_->context().feature<klq::ui::SyntaxPanelsFeature>()->panels().searching()) return;
    ++polls;
    QTest::keyClick(editor->component(), Qt::Key_Shift);  // the editor's key handlers run
    if (search->isEnabled()) ++enabledWhileRunning;
  });
  poll.start(0);
  form_->commands().run(klq::app::cmd::LookUpSelection);
  EXPECT_GT(polls, 0);
  EXPECT_EQ(enabledWhileRunning, 0);
  EXPECT_TRUE(search->isEnabled());  // the selection is still there
}

}  // namespace
}  // namespace klq::test
