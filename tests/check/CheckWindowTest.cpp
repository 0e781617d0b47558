// F6 in the main window: the results list in the bottom panel, going to a place, the
// marks in the editor and the status bar line.
#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include "CheckFixture.h"
#include "app/MainFormFixture.h"
#include "check/ui/CheckResults.h"
#include "check/ui/SyntaxCheckFeature.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/ScriptEditor.h"

namespace klq::test {
namespace {

using Mark = ui::ScriptEditor::MarkKind;

// One of each diagnostic (see the expected rows below).
const char* kScript =
    "* no begin word here\r\n"
    "!!VR:S^a^\r\n"
    "!!ZZ:X;\r\n"
    "!!VR:S$mac;\r\n"
    "!!IF:M:K;\r\n"
    "!!VR:H^never closed\r\n";

// Starts the main window on the small reference database, so the diagnostics depend on
// writeCheckDatabase() and not on installed data. A change to that database can change the rows
// expected here.
class CheckWindow : public MainFormFixture {
 protected:
  // The order matters: the base class prepares the program directory, the database is written into
  // it, and only then does start() bring up the program that reads it.
  void SetUp() override {
    MainFormFixture::SetUp();
    writeCheckDatabase(program_);
    start();
    activate();
  }
  ui::ScriptEditor* editor() { return form_->editor(); }
  ui::SyntaxCheckFeature* feature() { return form_->context().feature<ui::SyntaxCheckFeature>(); }
  // Null as long as no results list exists, so tests check it after the first F6 or button click
  // before they use it.
  QTableView* list() { return form_->findChild<QTableView*>("CheckResults"); }
  // A hidden label gives an empty string, just as a missing one does, so a text left in an
  // invisible label doesn't count as shown.
  QString status() {
    auto* label = form_->findChild<QLabel*>("CheckStatus");
    return label && label->isVisible() ? label->text() : QString();
  }
  // Joins the cells of a row with "|", as in "3|1|error|unknown receiver "!!ZZ"", so that one
  // comparison covers the cell texts, their order and the number of rows.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    QAbstractItemModel* m = list()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      std::string row;
      for (int c = 0; c < m->columnCount(); ++c)
        row += (c ? "|" : "") + m->index(r, c).data().toString().toStdString();
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(CheckWindow, F6ListsEveryProblemMarksItAndCountsIt) {
  auto* button = form_->findChild<QToolButton*>("ToolButton6");
  EXPECT_TRUE(button->isEnabled());  // a script is open
  editor()->setText(kScript);
  const std::string before = editor()->text();
  key(Qt::Key_F6);

  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        "2|1|error|\"!!VR\" is not closed by \";\"",
                        "2|1|warning|no \"XJQE\" before the first command",
                        "3|1|error|unknown receiver \"!!ZZ\"",
                        "4|1|error|\"!!VR\" is not closed by \";\"",
                        "4|7|warning|macro is not closed by \"$\"",
                        "5|8|warning|\"!!IF\" has no command \"K\" in the reference",
                        "6|7|error|string is not closed by \"^\"",
                    }));
  auto* model = list()->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Line");
  EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "Message");
  // Errors are the rows at 2|1, 3|1, 4|1 and 6|7; the warnings are those at 2|1, 4|7 and 5|8.
  EXPECT_EQ(status(), "Errors: 4, Warnings: 3");
  EXPECT_EQ(editor()->text(), before);  // the check changes nothing
  // The one undo step comes from setText(); marking the problems must not add another.
  EXPECT_EQ(editor()->undoCount(), 1);

  // The list is a tab of the bottom panel, in front after the check.
  auto* dock = form_->findChild<QDockWidget*>("CheckResultsPanel");
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(list()->isVisible());
  EXPECT_EQ(dock->parentWidget()->objectName(), "CommentDockHost");

  // Squiggles under the places: the key, the "$", the letter, the "^".
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(editor()->hasMark(Mark::Error, 3, c)) << c;
  // The mark covers the four bytes of "!!ZZ" and stops before the ";" in column 5.
  EXPECT_FALSE(editor()->hasMark(Mark::Error, 3, 5));
  EXPECT_TRUE(editor()->hasMark(Mark::Warning, 4, 7));
  EXPECT_TRUE(editor()->hasMark(Mark::Warning, 5, 8));
  // Errors and warnings are separate mark kinds, so a warning must not appear as an error too.
  EXPECT_FALSE(editor()->hasMark(Mark::Error, 5, 8));
  EXPECT_TRUE(editor()->hasMark(Mark::Error, 6, 7));

  // A changed line loses its marks; the others stay.
  editor()->replaceLine(3, "!!ZZ:Y;");
  EXPECT_FALSE(editor()->hasMark(Mark::Error, 3, 1));
  EXPECT_TRUE(editor()->hasMark(Mark::Warning, 5, 8));
  EXPECT_TRUE(editor()->hasMark(Mark::Error, 2, 1));
}

// Both labels are measured in the form's coordinates, since their own positions are relative to
// their parents.
TEST_F(CheckWindow, TheCountsFitTheStatusBarBesideThePathAtTheDefaultSize) {
  form_->resize(800, 600);
  editor()->setText(kScript);
  key(Qt::Key_F6);
  // The labels get their final places only when the pending layout events have run.
  QCoreApplication::processEvents();
  auto* counts = form_->findChild<QLabel*>("CheckStatus");
  auto* path = form_->findChild<QLabel*>("StatusPanel8");
  ASSERT_NE(counts, nullptr);
  ASSERT_NE(path, nullptr);
  const QRect countsBox(counts->mapTo(form_.get(), QPoint(0, 0)), counts->size());
  const QRect pathBox(path->mapTo(form_.get(), QPoint(0, 0)), path->size());
  EXPECT_FALSE(countsBox.intersects(pathBox));
  EXPECT_GE(counts->width(), counts->sizeHint().width());  // the counts are not cut
  EXPECT_LE(countsBox.right(), form_->width());
}

TEST_F(CheckWindow, ADoubleClickOrEnterGoesToThePlace) {
  editor()->setText(kScript);
  form_->findChild<QToolButton*>("ToolButton6")->click();
  ASSERT_NE(list(), nullptr);
  emit list()->doubleClicked(list()->model()->index(5, 3));
  EXPECT_EQ(editor()->caretLine(), 5);
  EXPECT_EQ(editor()->caretColumn(), 8);

  list()->setFocus();
  list()->setCurrentIndex(list()->model()->index(4, 0));
  QTest::keyClick(list(), Qt::Key_Return);
  EXPECT_EQ(editor()->caretLine(), 4);
  EXPECT_EQ(editor()->caretColumn(), 7);
  // The focus may sit on the editor or on a widget inside it; both let the user type at once.
  EXPECT_TRUE(editor()->hasFocus() || editor()->isAncestorOf(QApplication::focusWidget()));
}

// "S" is an option of "!!VR" itself and "Q" a common option, so neither gives a warning.
TEST_F(CheckWindow, ACleanScriptSaysSoAndAnotherDocumentClearsTheList) {
  editor()->setText("XJQE\r\n!!VR:S^x^:Q;\r\n");
  key(Qt::Key_F6);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(status(), "Check syntax: no errors, no warnings.");

  editor()->setText("!!ZZ;");
  key(Qt::Key_F6);
  // The unknown receiver and the missing begin word.
  EXPECT_EQ(rows().size(), 2u);
  // Only the current document is changed, not the editor's text, so the list has to react to the
  // document change itself. Otherwise its rows would point into a script they don't belong to.
  form_->context().document().set("/elsewhere/other.klq", ui::CurrentDocument::Kind::Script);
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(status(), "");
}

}  // namespace
}  // namespace klq::test
