/*
 * Drives the text resources window against a real script editor and checks widgets, messages, the
 * clipboard and the document together. search fills the entries and the list from the editor;
 * showing an entry selects it in the editor and loads it into the memo; memo edits and pasted
 * lists change the entries, and saveAll writes the changed ones back. A search therefore comes
 * before any of the other steps. The clipboard and the document opener are shared by the whole
 * process, so tests that swap the opener put the old one back.
 */
#include "textres/ui/TextResourcesWindow.h"

#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/ui/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QStyledItemDelegate>
#include <QTest>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>

using klq::ui::MsgIcon;

namespace {

// Appears as the title of the window's message boxes, not as the title of the window itself.
const QString kCaption = "KLQ Script Editor v.1.0.0";

// The window is declared last so that it is destroyed first, while the editor it was given a
// pointer to still exists.
class TxtResManWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Holds three texts: "one", a text over two lines with a semicolon inside, and "three".
    // "^outside^" stands before its line's instruction and must not be listed.
    editor.loadLines({"XJQE", "!!IF:M^one^;", "^outside^ !!VR:S^two;", "lines^;", "!!C^three^;"});
    window = std::make_unique<TTxtResMan>(&editor, builtIn, kCaption);
  }
  // Widgets are looked up by object name, so renaming one in the window breaks these tests.
  template <class T>
  T* child(const char* name) {
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString label(const char* name) { return child<QLabel>(name)->text(); }
  bool enabled(const char* name) { return child<QToolButton>(name)->isEnabled(); }

  klq::ui::ScriptEditor editor;
  // Built without a file, so the window falls back to its built-in texts.
  const klq::LanguageFile builtIn;
  klq::ui::ScriptedMessages messages;
  std::unique_ptr<TTxtResMan> window;
};

TEST_F(TxtResManWindow, StartsWithBuiltInTextsAndOnlySearchEnabled) {
  EXPECT_EQ(window->windowTitle(), "Text resources manager");
  EXPECT_EQ(label("Panel9"), "Without work");
  EXPECT_EQ(label("Panel7"), " Current line:");
  EXPECT_TRUE(enabled("ToolButton3"));
  EXPECT_TRUE(enabled("ToolButton4"));
  EXPECT_TRUE(enabled("ToolButton8"));
  // These stay off until a search has run; all but ToolButton5 are enabled once it is done.
  for (const char* off : {"ToolButton5", "ToolButton2", "ToolButton9", "ToolButton7", "ToolButton1"})
    EXPECT_FALSE(enabled(off)) << off;
}

// The language file replaces texts key by key, and a missing key keeps its built-in text. Key
// numbers and widget numbers differ: Button1 labels ToolButton3, while ToolButton1 still reads
// "Save all".
TEST_F(TxtResManWindow, TakesTextsFromTheLanguageFile) {
  klq::test::TempDir dir;
  std::string lang = dir.write("Lang.ini",
                               "[TxtResMan]\r\nCaption=Textressourcen\r\nButton1=Suchen\r\n"
                               "[Messages]\r\nText1=Anzahl:\r\n");
  const klq::LanguageFile language(lang);
  TTxtResMan w(&editor, language, kCaption);
  EXPECT_EQ(w.windowTitle(), "Textressourcen");
  EXPECT_EQ(w.findChild<QToolButton*>("ToolButton3")->text(), "Suchen");
  EXPECT_EQ(w.findChild<QToolButton*>("ToolButton1")->text(), "Save all");
  w.search();
  EXPECT_EQ(w.findChild<QLabel*>("Panel22")->text(), "Anzahl: 3");
}

TEST_F(TxtResManWindow, SearchListsTheTextsAndClickSelectsOneInTheEditor) {
  window->search();
  auto* list = child<QListWidget>("ListBox1");
  ASSERT_EQ(list->count(), 3);
  // The list item holds LF where the entry and the editor have CR LF.
  EXPECT_EQ(list->item(1)->text(), "two;\nlines");
  EXPECT_EQ(label("Panel22"), "Count: 3");
  EXPECT_EQ(label("Panel9"), "Ready");
  for (const char* on : {"ToolButton3", "ToolButton1", "ToolButton2", "ToolButton9", "ToolButton7"})
    EXPECT_TRUE(enabled(on)) << on;
  EXPECT_FALSE(enabled("ToolButton5"));
  EXPECT_TRUE(messages.shown.empty());

  // The index counts from zero, while Label3 shows the number from one, hence "2 " below.
  window->showMessageAt(1);
  const auto& e = window->entries()[1];
  EXPECT_EQ(editor.selStart(), e.start);
  EXPECT_EQ(editor.selEnd(), e.end);
  EXPECT_EQ(editor.selectedText(), "two;\r\nlines");
  // The text starts at 38 and ends at 49, which gives "(38;49) ". Its count is 11 because CR LF
  // counts as two characters: 4 + 2 + 5.
  EXPECT_EQ(label("Label4"), QString("(%1;%2) ").arg(e.start).arg(e.end));
  EXPECT_EQ(label("Label3"), "2 ");
  EXPECT_EQ(label("Panel5"), "Count: 11");
  EXPECT_FALSE(child<QPlainTextEdit>("Memo1")->isReadOnly());
}

TEST_F(TxtResManWindow, UnpairedCaretsWarnAfterTheSearch) {
  editor.loadLines({"!!A^ok^;", "!!B^open"});
  window->search();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "The error is detected: unpaired quotes (\"^\").");
  EXPECT_EQ(messages.shown[0].title, kCaption);
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
  ASSERT_EQ(window->entries().size(), 2u);
  EXPECT_EQ(window->entries()[1].text, "open");
  // Saving without edits leaves the document alone.
  window->saveAll();
  // Loading lines leaves nothing to undo, so any undo step here would come from a needless write.
  EXPECT_FALSE(editor.canUndo());
}

TEST_F(TxtResManWindow, SaveAllWritesEditedTextsAsOneUndoStepEachAndKeepsTheClipboard) {
  QApplication::clipboard()->setText("the user's clipboard");
  window->search();
  window->showMessageAt(0);
  // Changing the memo updates the entry being shown, so the right one has to be shown before each
  // edit.
  child<QPlainTextEdit>("Memo1")->setPlainText("first\ntext");
  EXPECT_EQ(child<QListWidget>("ListBox1")->item(0)->text(), "first\ntext");
  window->showMessageAt(2);
  child<QPlainTextEdit>("Memo1")->setPlainText("3");
  // This selection lies before the first changed text, so the same numbers must still hold after
  // the save.
  editor.setSelection(1, 3);
  window->saveAll();
  // The shown text's coordinates are where it stands after the save ("three" became "3").
  const auto& shown = window->entries()[2];
  EXPECT_EQ(shown.end - shown.start, 1u);
  // "first", CR LF and "text" make 11 characters in place of 3, so the last text moves from 57 to
  // 65 and the label reads "(65;66) ".
  EXPECT_EQ(label("Label4"), QString("(%1;%2) ").arg(shown.start).arg(shown.end));

  EXPECT_EQ(editor.lines(), (std::vector<std::string>{"XJQE", "!!IF:M^first", "text^;",
                                                      "^outside^ !!VR:S^two;", "lines^;",
                                                      "!!C^3^;"}));
  EXPECT_EQ(QApplication::clipboard()->text(), "the user's clipboard");
  EXPECT_EQ(editor.selStart(), 1);
  EXPECT_EQ(editor.selEnd(), 3);
  // The positions follow the document: a click selects the new text.
  window->showMessageAt(2);
  EXPECT_EQ(editor.selectedText(), "3");
  window->showMessageAt(1);
  EXPECT_EQ(editor.selectedText(), "two;\r\nlines");
  // Undo takes back the last text only.
  editor.undo();
  EXPECT_EQ(editor.line(6), "!!C^three^;");
  EXPECT_EQ(editor.line(2), "!!IF:M^first");
}

TEST_F(TxtResManWindow, CopyAndPasteListThroughTheClipboard) {
  window->search();
  window->copyList();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "one\r\n<<<_END_OF_MESSAGE_>>>\r\ntwo;\r\nlines\r\n<<<_END_OF_MESSAGE_>>>\r\nthree");
  // Two texts for three entries, with LF line ends: the third entry keeps its text.
  QApplication::clipboard()->setText("eins\n<<<_END_OF_MESSAGE_>>>\nzwei");
  window->pasteList();
  auto* list = child<QListWidget>("ListBox1");
  EXPECT_EQ(list->item(0)->text(), "eins");
  EXPECT_EQ(list->item(1)->text(), "zwei");
  EXPECT_EQ(list->item(2)->text(), "three");
  window->saveAll();
  EXPECT_EQ(editor.line(2), "!!IF:M^eins^;");
  // The old text ran over two lines, so replacing it with "zwei" also joins those two lines in the
  // editor.
  EXPECT_EQ(editor.line(3), "^outside^ !!VR:S^zwei^;");
}

TEST_F(TxtResManWindow, SaveAllRefusesATextTheCodePageCannotHold) {
  window->search();
  window->showMessageAt(0);
  child<QPlainTextEdit>("Memo1")->setPlainText(QString::fromUtf8("\u4e2d"));
  window->saveAll();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(editor.line(2), "!!IF:M^one^;");
  // The refusal comes before anything is written: the line is unchanged and there is no undo step.
  EXPECT_FALSE(editor.canUndo());
}

TEST_F(TxtResManWindow, SwitchingSeparatorsOffWarnsAndCopiesPlainLines) {
  auto* item = window->findChild<QAction*>("Toseparatethemessages1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Attention! The \"Paste List\""));
  item->trigger();  // back on: no message
  EXPECT_EQ(messages.shown.size(), 1u);
  // The third trigger leaves separators off for the copy below. The break inside the second text
  // then looks just like a break between texts.
  item->trigger();
  window->search();
  window->copyList();
  EXPECT_EQ(QApplication::clipboard()->text(), "one\r\ntwo;\r\nlines\r\nthree");
}

TEST_F(TxtResManWindow, AnEntryReachedByTheKeyboardIsShownAndFocusAloneShowsNothing) {
  window->show();
  window->search();
  auto* list = child<QListWidget>("ListBox1");
  auto* memo = child<QPlainTextEdit>("Memo1");
  list->setFocus(Qt::TabFocusReason);
  // Focus changes arrive as events, so they are processed before checking that focus alone showed
  // nothing.
  QApplication::processEvents();
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_TRUE(label("Label3").isEmpty());
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_GE(list->currentRow(), 0);
  // Compared with whichever row the key reached, so the test does not depend on where Down starts
  // from.
  EXPECT_EQ(memo->toPlainText(), list->currentItem()->text());
  EXPECT_EQ(label("Label3"), QString::number(list->currentRow() + 1) + " ");
  QTest::keyClick(list, Qt::Key_End);
  EXPECT_EQ(memo->toPlainText(), "three");
  EXPECT_EQ(editor.selectedText(), "three");
}

TEST_F(TxtResManWindow, AMultiLineTextShowsAllItsLinesWithAMarkInTheList) {
  window->search();
  auto* list = child<QListWidget>("ListBox1");
  auto* delegate = qobject_cast<QStyledItemDelegate*>(list->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  // The delegate changes only what is drawn; the item's own data keeps its line break.
  const QString shown = delegate->displayText(list->item(1)->data(Qt::DisplayRole), QLocale());
  EXPECT_FALSE(shown.contains('\n'));
  EXPECT_FALSE(shown.contains(QChar::LineSeparator));
  EXPECT_TRUE(shown.startsWith("two;"));
  EXPECT_TRUE(shown.endsWith("lines"));
  // The bare words take 9 characters, so a longer result proves that something stands in place of
  // the break.
  EXPECT_GT(shown.size(), QString("two;lines").size());  // a visible mark between
  EXPECT_EQ(delegate->displayText(list->item(0)->data(Qt::DisplayRole), QLocale()), "one");
}

TEST_F(TxtResManWindow, TheWordProcessorFolderIsReusedAndRemovedWithTheWindow) {
  klq::test::TempDir tmp;
  const QByteArray oldTmp = qgetenv("TMPDIR");
  // Set before the first send, so that the window's folder is created inside the test's own
  // directory, where it can be counted.
  qputenv("TMPDIR", QByteArray::fromStdString(tmp.path()));
  auto saved = TTxtResMan::documentOpener();
  // Returning true reports success without starting a program.
  TTxtResMan::documentOpener() = [](const QUrl&) { return true; };
  window->search();
  window->sendToWordProcessor();
  window->sendToWordProcessor();
  const QStringList folders = QDir(QString::fromStdString(tmp.path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  EXPECT_EQ(folders.size(), 1);
  // Destroying the window is what removes the folder, so this must come before the second look at
  // the directory.
  window.reset();
  EXPECT_TRUE(QDir(QString::fromStdString(tmp.path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  TTxtResMan::documentOpener() = saved;
  qputenv("TMPDIR", oldTmp);
}

TEST_F(TxtResManWindow, SendsTheListAsAPrivateDocument) {
  QUrl opened;
  auto saved = TTxtResMan::documentOpener();
  // The opener captures a local variable by reference, so it must be replaced before the test
  // returns.
  TTxtResMan::documentOpener() = [&](const QUrl& url) {
    opened = url;
    return true;
  };
  window->search();
  window->sendToWordProcessor();
  EXPECT_TRUE(messages.shown.empty());
  ASSERT_FALSE(window->lastDocument().isEmpty());
  EXPECT_EQ(opened.toLocalFile(), window->lastDocument());
  std::string folder = klq::dirName(window->lastDocument().toStdString());
  EXPECT_EQ(*klq::readFile(window->lastDocument().toStdString()),
            "one\r\n<<<_END_OF_MESSAGE_>>>\r\ntwo;\r\nlines\r\n<<<_END_OF_MESSAGE_>>>\r\nthree");
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // Read, write and search rights for the owner alone; group and others get none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Nothing can open it: the user is told where it is.
  TTxtResMan::documentOpener() = [](const QUrl&) { return false; };
  // A failed open gives exactly one message, and it names the document so that the user can open
  // it by hand.
  window->sendToWordProcessor();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains("TextResources.txt"));
  TTxtResMan::documentOpener() = saved;
  klq::test::removeTree(folder);
  klq::test::removeTree(klq::dirName(window->lastDocument().toStdString()));
}

}  // namespace
