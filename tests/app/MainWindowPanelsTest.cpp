// The syntax panel reached from the keyboard: showing a list selects nothing in it.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "MainFormFixture.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanel.h"

namespace klq::test {
namespace {

class MainWindowPanels : public MainFormFixture {
 protected:
  QString comment() { return form_->commentPanel()->commentBox()->toPlainText(); }
  void expectNothingChosen(int kind, const QString& commentBefore) {
    ui::SyntaxList* items = form_->syntaxPanel()->itemList(kind);
    EXPECT_TRUE(items->selectedItems().isEmpty()) << kind;
    EXPECT_EQ(items->currentRow(), -1) << kind;
    EXPECT_TRUE(form_->syntaxPanel()->optionsList(kind)->selectedItems().isEmpty()) << kind;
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

}  // namespace
}  // namespace klq::test
