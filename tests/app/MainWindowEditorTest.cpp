// The script editor inside the main window: the go-to box, the date and time commands,
// word boundaries, the look of the text area and large scripts.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include "MainFormFixture.h"
#include "editor/KlqTokenizer.h"
#include "editor/ui/ScriptEditor.h"

namespace klq::test {
namespace {

using Sci = QsciScintillaBase;

class MainWindowEditor : public MainFormFixture {
 protected:
  ui::ScriptEditor* editor() { return form_->editor(); }
  QSpinBox* goToBox() { return form_->findChild<QSpinBox*>("RxSpinEdit1"); }
  // Double-clicks the character at a spec position.
  void doubleClickAt(int position) {
    editor()->setSelection(position, position);
    QsciScintilla* sci = editor()->component();
    const long pos = sci->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const int x = int(sci->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(sci->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
    const QPoint at(x + 2, y + 4);
    // Far enough from the last click that this one starts a new double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(sci->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(sci->viewport(), Qt::LeftButton, {}, at);
  }
};

TEST_F(MainWindowEditor, GoToLineKeepsTheColumnAndTakesZeroAsLineOne) {
  start();
  activate();
  editor()->setText("first line\r\nsecond line\r\nthird line");
  struct Case {
    QString typed;
    int line;
  };
  for (const Case& c : {Case{"0", 1}, Case{"2", 2}, Case{"99", 3}, Case{"1", 1}}) {
    editor()->setCaret(2, 5);
    QSpinBox* box = goToBox();
    ASSERT_NE(box, nullptr);
    box->findChild<QLineEdit*>()->setText(c.typed);
    form_->commands().run("Line1");
    EXPECT_EQ(editor()->caretLine(), c.line) << c.typed.toStdString();
    EXPECT_EQ(editor()->caretColumn(), 5) << c.typed.toStdString();
  }
}

TEST_F(MainWindowEditor, DateAndTimeGoWhereTheCaretIsPastTheLineEnd) {
  start();
  activate();
  for (const char* command : {"Date1", "Time1"}) {
    editor()->setText("ab\r\nnext");
    editor()->setCaret(1, 6);  // three columns past "ab"
    form_->commands().run(command);
    const std::string line = editor()->line(1);
    ASSERT_GT(line.size(), 5u) << command;
    EXPECT_EQ(line.substr(0, 5), "ab   ") << command;
    EXPECT_NE(line[5], ' ') << command;
    EXPECT_EQ(editor()->line(2), "next");
    EXPECT_EQ(editor()->caretLine(), 1);
    EXPECT_EQ(editor()->caretColumn(), 6) << command;
    EXPECT_FALSE(editor()->hasSelection());
  }
}

TEST_F(MainWindowEditor, ADoubleClickSelectsAWordOfIdentifierCharacters) {
  start();
  activate();
  form_->resize(900, 700);
  struct Case {
    const char* text;
    int position;
    const char* word;
  };
  const Case cases[] = {
      {"!!VRv1:S0;", 4, "VRv1"},         // letters and digits
      {"AUTO_ScriptDate=1", 3, "AUTO_ScriptDate"},
      {"$name$ more", 3, "name"},        // the macro sign is no part of a word
      {"x#y z", 1, "x"},
  };
  for (const Case& c : cases) {
    editor()->setText(c.text);
    doubleClickAt(c.position);
    EXPECT_EQ(editor()->selectedText(), c.word) << c.text;
  }
  // Every byte the tokenizer takes as part of an identifier, and no other ASCII byte.
  QsciScintilla* sci = editor()->component();
  QByteArray chars(256, '\0');
  sci->SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, chars.data());
  const std::string word(chars.constData());
  for (int c = 1; c < 128; ++c)
    EXPECT_EQ(word.find(char(c)) != std::string::npos, TSynKLQSyn::IsIdentChar(static_cast<unsigned char>(c)))
        << "byte " << c;
}

TEST_F(MainWindowEditor, TheRightEdgeIsGreyAndCreateBackupIsACommand) {
  start();
  EXPECT_EQ(editor()->component()->edgeColor(), QColor(128, 128, 128));
  QAction* backup = form_->command("Createbackup1");
  ASSERT_NE(backup, nullptr);
  EXPECT_FALSE(backup->isCheckable());
}

TEST_F(MainWindowEditor, ALargeScriptOpensWithLineOneAtTheTop) {
  std::string big;
  for (int i = 0; i < 300000; ++i) big += "!!VRv" + std::to_string(i) + ":S0; \n";
  const std::string path = program_.raw("big.klq", big);
  start();
  activate();
  form_->resize(900, 700);
  // The previous document was scrolled down.
  std::vector<std::string> lines(5000, "!?FU1;");
  editor()->loadLines(lines);
  editor()->setCaret(4000, 1);
  editor()->setTopLine(3990);
  QApplication::processEvents();
  ui::ScriptedFileDialogs dialogs;
  dialogs.answers.push_back(QString::fromStdString(path));
  editor()->clearUndoHistory();
  form_->commands().run("Load1");
  QApplication::processEvents();
  ASSERT_EQ(form_->documentPath().toStdString(), path);
  EXPECT_EQ(editor()->topLine(), 1);
  EXPECT_EQ(editor()->caretLine(), 1);
  finish();

  // From the command line, before the window shows.
  start({QString::fromStdString(path)});
  activate();
  QApplication::processEvents();
  ASSERT_EQ(form_->documentPath().toStdString(), path);
  EXPECT_EQ(editor()->topLine(), 1);
  EXPECT_EQ(editor()->caretLine(), 1);
}

}  // namespace
}  // namespace klq::test
