// The library panel, library items in the editor and the library browser, in a main
// window started over a temporary program folder and library folder.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

#include <sys/stat.h>

#include "app/MainFormFixture.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "library/ui/LibraryBrowser.h"
#include "library/ui/LibraryFeature.h"
#include "library/ui/LibraryPage.h"
#include "platform/Files.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanel.h"

using klq::ui::MsgAnswer;
using klq::ui::MsgButtons;
using klq::ui::MsgIcon;
namespace keys = klq::app::keys;
namespace cmd = klq::app::cmd;

namespace klq::test {
namespace {

// Every test calls start() itself, so SetUp() only prepares the folder and the setting, and a test
// can still change files or settings before the window reads them. The rows follow the file names:
// row 0 is a.KLQL, row 1 is b.klql (Gold), row 2 is c.klql. Tests pick items by these numbers.
class LibraryWindow : public MainFormFixture {
 protected:
  // A library folder named in the settings, with three items.
  void SetUp() override {
    MainFormFixture::SetUp();
    lib_ = library_.path();
    // Four backslashes in the C++ literal are two in the file. Such a pair stands for a line break
    // inside a value, so this description reads as "one" and "two" on separate lines.
    library_.write("b.klql", "Title=Gold\r\nDescription=one\\\\two\r\nScript=!?DY0;\\\\!!PL0:A0/250;\r\n");
    // This item has no title, so the list falls back to its file name; the next one has no script.
    // Several tests depend on those gaps, so fill neither of them.
    library_.write("a.KLQL", "Description=no title\r\nScript=!?GS;\r\n");
    library_.write("c.klql", "Title=Empty script\r\nDescription=d\r\n");
    registry().writeString(keys::settings(), "PathToLibrary", lib_);
  }

  // These accessors dereference what they look up without a check, so they can be used only once
  // start() has built the window. button() hands back a plain pointer, which is null for a name
  // that no child has.
  library::LibraryFeature& feature() { return *form_->context().feature<library::LibraryFeature>(); }
  ui::LibraryPage& page() { return *feature().page(); }
  klq::ui::SyntaxList& box() { return *form_->findChild<klq::ui::SyntaxList*>("BoxLibrary"); }
  QToolButton* button(const char* name) { return form_->findChild<QToolButton*>(name); }
  QString date() { return form_->findChild<QLabel*>("Label4")->text(); }
  // The search starts at the description panel because the browser has children with the same
  // object names. Memo1 is the description here, but in the browser Memo1 is the script and Memo2
  // the description.
  QLineEdit* titleBox() { return form_->scriptDescrPanel()->findChild<QLineEdit*>("Edit2"); }
  QPlainTextEdit* descriptionBox() { return form_->scriptDescrPanel()->findChild<QPlainTextEdit*>("Memo1"); }
  QStringList names() {
    QStringList out;
    for (int i = 0; i < box().count(); ++i) out << box().text(i);
    return out;
  }
  void click(int row) {
    box().setCurrentRow(row);  // the list reports the click
  }
  QString path(const char* name) { return QString::fromStdString(library_.file(name)); }

  TempDir library_;
  std::string lib_;
  // Answers are queued before the command that opens a dialog. Afterwards asked holds the captions
  // and askedDirs the proposed start paths, so an empty asked proves that no dialog came up.
  // messages_ works alike, with answers and shown.
  ui::ScriptedFileDialogs dialogs_;
};

// ---- the list ---------------------------------------------------------------------------

TEST_F(LibraryWindow, StartLoadsTheSetFolderInListingOrder) {
  // The order comes from the file names a, b, c and not from the shown names, or "Empty script"
  // would stand before "Gold". With no row chosen yet, the date is the row of zeros and the item
  // buttons are off.
  start();
  EXPECT_EQ(names(), (QStringList{"a.KLQL", "Gold", "Empty script"}));
  EXPECT_EQ(form_->findChild<QLabel*>("Panel15")->text(), "Count: 3");
  EXPECT_EQ(date(), "00.00.0000 00:00:00");
  EXPECT_FALSE(button("ToolButton13")->isEnabled());
  EXPECT_FALSE(button("ToolButton20")->isEnabled());
  finish();

  // A setting that names no folder loads nothing.
  registry().writeString(keys::settings(), "PathToLibrary", lib_ + "/gone");
  // The second start() is what picks up the changed setting; the first window was ended by
  // finish(). The missing folder gives an empty list and no fallback to another library.
  start();
  EXPECT_EQ(box().count(), 0);
  EXPECT_EQ(form_->findChild<QLabel*>("Panel15")->text(), "Count: 0");
}

// Reloading has to undo three things set up first: the hidden panel, the selection with its date
// and buttons, and a list that is out of date.
TEST_F(LibraryWindow, ReloadTakesTheSettingAndShowsTheSyntaxPanel) {
  start();
  form_->command("ShowLeftPanel1")->trigger();  // hide the syntax panel
  ASSERT_FALSE(form_->syntaxPanel()->isVisibleTo(form_.get()));
  // Selecting a row fills the date and enables the buttons, so the checks after the reload show a
  // real reset and not just the starting state.
  click(1);
  library_.write("d.klql", "Title=Added\r\n");
  form_->command("ReLoadLibrary1")->trigger();
  EXPECT_TRUE(form_->command("ShowLeftPanel1")->isChecked());
  EXPECT_TRUE(form_->syntaxPanel()->isVisibleTo(form_.get()));
  EXPECT_EQ(names(), (QStringList{"a.KLQL", "Gold", "Empty script", "Added"}));
  // After a reload the date is blank, unlike the row of zeros that a fresh start shows.
  EXPECT_EQ(date(), "");
  EXPECT_FALSE(button("ToolButton13")->isEnabled());
  EXPECT_FALSE(button("ToolButton20")->isEnabled());

  // Without the setting the reload reads the user's own library (here the writable
  // program folder's).
  program_.file("Library/own.klql", "Title=Own\r\n");
  registry().deleteValue(keys::settings(), "PathToLibrary");
  // This button has the same effect as the ReLoadLibrary1 command. The setting is read again at
  // each reload, so deleting it takes effect without a restart.
  button("ToolButton18")->click();
  EXPECT_EQ(names(), QStringList{"Own"});
  EXPECT_EQ(form_->findChild<QLabel*>("Panel15")->text(), "Count: 1");
}

TEST_F(LibraryWindow, WithoutAPathTheUserLibraryIsSeededAndListed) {
  // An installed program: its folder cannot be written, its library is the user's copy.
  const std::string own = program_.file("Library/own.klql", "Title=Own\n");
  registry().deleteValue(keys::settings(), "PathToLibrary");
  // The destructor gives the write permission back even when an ASSERT leaves the test early;
  // otherwise the temporary folder could not be emptied. The program's item has to be written
  // before this object exists. The mode bits do not hold back root, so the test needs an ordinary
  // account.
  struct ReadOnly {
    std::string dir;
    explicit ReadOnly(std::string d) : dir(std::move(d)) { ::chmod(dir.c_str(), 0555); }
    ~ReadOnly() { ::chmod(dir.c_str(), 0755); }
  } readOnly(programDir());
  start();
  const std::string user = config_.path() + "/data/klq-se/Library";
  EXPECT_EQ(names(), QStringList{"Own"});
  EXPECT_EQ(form_->findChild<QLabel*>("Panel15")->text(), "Count: 1");
  // The seeded copy is compared as a whole: the bare "\n" of the source must arrive unchanged, not
  // turned into "\r\n".
  EXPECT_EQ(readFile(user + "/own.klql"), readFile(own));

  // A new item's "Save..." starts there, and the list shows it after a reload.
  form_->commands().run(cmd::NewLibraryItem);
  // An item cannot be saved with an empty description, so one is set here; the title already has
  // its default, Library1.
  descriptionBox()->setPlainText("d");
  dialogs_.answers = {QString::fromStdString(user + "/mine")};
  form_->commands().run("Save1");
  ASSERT_EQ(dialogs_.askedDirs.size(), 1u);
  EXPECT_EQ(dialogs_.askedDirs[0].toStdString(), user + "/Untitled");
  // The answer had no extension, and ".klql" was added to it. The editor is empty, so the file
  // gets no Script line at all.
  EXPECT_EQ(readFile(user + "/mine.klql"), "Title=Library1\r\nDescription=d\r\n");
  form_->command("ReLoadLibrary1")->trigger();
  // Library1 comes first because its file, mine.klql, sorts before own.klql.
  EXPECT_EQ(names(), (QStringList{"Library1", "Own"}));
}

// A click reads the file at that moment, so the same action covers both an item that is there and
// one deleted behind the list's back.
TEST_F(LibraryWindow, ClickShowsTheItemAndEnablesItsButtons) {
  start();
  click(1);
  // The title goes into the ">> {...}" heading, and the backslash pair in the description has
  // become a line break.
  EXPECT_EQ(form_->commentPanel()->text(), ">> {Gold}\none\ntwo");
  // The file was written just now, so its exact time cannot be foreseen; the test only requires
  // something other than the placeholder or a blank.
  EXPECT_NE(date(), ui::LibraryPage::unknownDate());
  EXPECT_FALSE(date().isEmpty());
  EXPECT_TRUE(button("ToolButton13")->isEnabled());
  EXPECT_TRUE(button("ToolButton20")->isEnabled());
  EXPECT_FALSE(form_->commentPanel()->imageBoxShown());
  EXPECT_TRUE(messages_.shown.empty());

  // A file that went away: the date stays unknown and the reading error is shown.
  std::filesystem::remove(library_.file("c.klql"));
  click(2);
  EXPECT_EQ(date(), ui::LibraryPage::unknownDate());
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_TRUE(messages_.shown[0].text.contains("c.klql")) << messages_.shown[0].text.toStdString();
  EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Error);
  // The failed read leaves the panel as it was, still showing the item clicked before.
  EXPECT_EQ(form_->commentPanel()->text(), ">> {Gold}\none\ntwo");
}

// The insert is called directly on the feature instead of through a mouse event, so what is tested
// is the insertion and not the delivery of the double click.
TEST_F(LibraryWindow, DoubleClickInsertsAfterTheCaret) {
  start();
  ui::ScriptEditor* ed = form_->editor();
  ed->setText("XJQE\r\n!?GL;");
  ed->setSelection(7, 7);  // start of line 2
  click(1);
  feature().insertSelectedItem();
  // The pair in the stored script turns into "\r\n", while no break is added between the inserted
  // text and "!?GL;". The final "\r\n" comes from text(), which ends the last line even though
  // setText() got none. The caret stays in front of the inserted script.
  EXPECT_EQ(ed->text(), "XJQE\r\n!?DY0;\r\n!!PL0:A0/250;!?GL;\r\n");
  EXPECT_EQ(ed->selStart(), 7);
  EXPECT_EQ(ed->selEnd(), 7);

  // An item without a script inserts nothing.
  const std::string before = ed->text();
  click(2);
  // Inserting differs from opening here: opened in the editor, the same file would show its whole
  // content as the script.
  feature().insertSelectedItem();
  EXPECT_EQ(ed->text(), before);
}

TEST_F(LibraryWindow, DeleteAsksThenRemovesTheFileAndReloads) {
  start();
  click(1);
  // The answer is queued before the click because the question is asked and answered while click()
  // runs.
  messages_.answers = {MsgAnswer::Cancel};
  button("ToolButton20")->click();
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "You really want to delete record \"Gold\" (and file \"" +
                                         path("b.klql") + "\" too)?");
  EXPECT_EQ(messages_.shown[0].buttons, MsgButtons::OkCancel);
  // Cancel leaves the file on disk, and the row stays selected, so the second click on the button
  // asks about the same item.
  EXPECT_TRUE(pathExists(library_.file("b.klql")));

  messages_.answers = {MsgAnswer::Ok};
  button("ToolButton20")->click();
  EXPECT_FALSE(pathExists(library_.file("b.klql")));
  EXPECT_EQ(form_->commentPanel()->text(), "");  // its description goes with it
  EXPECT_EQ(names(), (QStringList{"a.KLQL", "Empty script"}));
  EXPECT_FALSE(button("ToolButton20")->isEnabled());
  EXPECT_EQ(date(), "");

  // A file that is gone: "Message3", and the list stays.
  click(1);
  std::filesystem::remove(library_.file("c.klql"));
  messages_.shown.clear();
  messages_.answers = {MsgAnswer::Ok};
  button("ToolButton20")->click();
  // Two messages: the question, answered with Ok, and then the warning. Row 1 is c.klql by now,
  // since the deletion above moved it up.
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[1].text, "File \"" + path("c.klql") + "\" not found!");
  EXPECT_EQ(messages_.shown[1].icon, MsgIcon::Warning);
  // Without a successful deletion there is no reload, so the entry of the missing file is still
  // listed.
  EXPECT_EQ(box().count(), 2);
}

// ---- the browser ------------------------------------------------------------------------

TEST_F(LibraryWindow, BrowserShowsTheSelectionReadOnlyAndEditsOnRequest) {
  // The browser follows the list's selection. ToolButton1 switches between reading and editing,
  // and ToolButton2, which saves, is enabled only while editing.
  start();
  // The library tab must be the current one, because a tab widget reports a change only when the
  // index really changes, and the last part of this test relies on that to close the browser.
  form_->syntaxPanel()->pages()->setCurrentWidget(form_->syntaxPanel()->libraryPage());
  click(1);
  button("ToolButton13")->click();
  TBr_lib* b = feature().browser();
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->isVisible());
  EXPECT_TRUE(button("ToolButton13")->isChecked());
  EXPECT_EQ(b->windowTitle(), "Library Browser");
  EXPECT_EQ(b->path(), path("b.klql"));
  EXPECT_EQ(b->title(), "Gold");
  EXPECT_EQ(b->description(), "one\ntwo");
  // The boxes hold plain "\n" breaks, unlike the "\r\n" of the editor's text.
  EXPECT_EQ(b->script(), "!?DY0;\n!!PL0:A0/250;");
  auto* title = b->findChild<QLineEdit*>("Edit2");
  EXPECT_TRUE(title->isReadOnly());
  EXPECT_FALSE(b->ToolButton2->isEnabled());

  b->ToolButton1->click();
  EXPECT_FALSE(title->isReadOnly());
  EXPECT_FALSE(b->findChild<QPlainTextEdit*>("Memo1")->isReadOnly());
  EXPECT_TRUE(b->ToolButton2->isEnabled());
  b->ToolButton1->click();
  EXPECT_TRUE(title->isReadOnly());
  EXPECT_FALSE(b->ToolButton2->isEnabled());

  // Another item while editing: shown read-only.
  b->ToolButton1->click();
  click(0);
  EXPECT_EQ(b->title(), "");
  EXPECT_EQ(b->script(), "!?GS;");
  EXPECT_FALSE(b->editMode());
  EXPECT_TRUE(title->isReadOnly());

  // Leaving the tab closes it and releases both buttons.
  b->ToolButton1->click();
  form_->syntaxPanel()->pages()->setCurrentIndex(0);
  EXPECT_FALSE(b->isVisible());
  EXPECT_FALSE(button("ToolButton13")->isChecked());
  EXPECT_FALSE(b->editMode());
}

TEST_F(LibraryWindow, BrowserSaveWritesTheSelectedItem) {
  start();
  click(1);
  button("ToolButton13")->click();
  TBr_lib* b = feature().browser();
  // Edit mode has to come first: click() on a disabled button does nothing, so the save further
  // down would be skipped without a word.
  b->ToolButton1->click();
  b->findChild<QLineEdit*>("Edit2")->setText("Gold = more");
  b->findChild<QPlainTextEdit*>("Memo2")->setPlainText("x\ny \\ z");
  b->findChild<QPlainTextEdit*>("Memo1")->setPlainText("");
  b->ToolButton2->click();
  // The value starts after the first "=", so a title may contain more of them. The line break in
  // the description is written as a backslash pair, the single backslash stays as it is, and the
  // empty script leaves no Script line.
  EXPECT_EQ(library_.read("b.klql"), "Title=Gold = more\r\nDescription=x\\\\y \\ z\r\n");
  // The row gets its new text from the save itself, with no reload.
  EXPECT_EQ(box().text(1), "Gold = more");
  EXPECT_NE(date(), ui::LibraryPage::unknownDate());
  EXPECT_TRUE(messages_.shown.empty());

  // An empty title leaves the entry empty until a reload shows the file name.
  b->findChild<QLineEdit*>("Edit2")->clear();
  // The browser accepts an empty title, while saving from the editor demands one.
  b->ToolButton2->click();
  EXPECT_EQ(box().text(1), "");
  form_->command("ReLoadLibrary1")->trigger();
  EXPECT_EQ(box().text(1), "b.klql");
  // The reload drops the selection, and the browser closes with it.
  EXPECT_FALSE(b->isVisible());
}

// Only the list shortens the title, to 1024 characters plus "...". The browser must get all 5000,
// so it cannot take its title from the text of the row.
TEST_F(LibraryWindow, ALongTitleIsListedByItsStartAndBrowsedWhole) {
  const std::string title(5000, 'T');
  library_.write("b.klql", "Title=" + title + "\r\nScript=!?GS;\r\n");
  start();
  const QString listed = box().text(1);
  EXPECT_EQ(listed, QString(1024, 'T') + "...");
  click(1);
  button("ToolButton13")->click();
  EXPECT_EQ(feature().browser()->title(), QString::fromStdString(title));
}

TEST_F(LibraryWindow, BrowserSaveRefusesWhatTheCodePageCannotHold) {
  start();
  click(1);
  button("ToolButton13")->click();
  TBr_lib* b = feature().browser();
  b->ToolButton1->click();
  const std::string before = library_.read("b.klql");
  // U+4E2D has no place in windows-1252. It stands in the second line so that the message has to
  // name a line other than the first.
  b->findChild<QPlainTextEdit*>("Memo1")->setPlainText("!?FU1;\n!!IF:M^\u4E2D^;");
  b->ToolButton2->click();
  // The text is checked before the file is opened for writing, so the old bytes are still there in
  // full.
  EXPECT_EQ(library_.read("b.klql"), before);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_TRUE(messages_.shown[0].text.contains("line 2 of the script")) << messages_.shown[0].text.toStdString();
  EXPECT_TRUE(messages_.shown[0].text.contains("windows-1252"));
  EXPECT_EQ(b->script(), "!?FU1;\n!!IF:M^\u4E2D^;");  // the boxes keep what was typed
  EXPECT_EQ(box().text(1), "Gold");
}

TEST_F(LibraryWindow, AnotherLanguageClosesTheBrowserAndRetextsIt) {
  // The language file translates just one of the browser's labels. Label1 is left out on purpose,
  // to show that a missing key keeps the built-in text.
  const std::string lang = program_.file("Languages/Other.ini",
                                         "[LibBrowser]\nCaption=Bibliothek\nLabel4=Skript:\n"
                                         "[Messages]\nText1=Anzahl:\n");
  start();
  click(1);
  button("ToolButton13")->click();
  TBr_lib* b = feature().browser();
  form_->ApplyLanguage(QString::fromStdString(lang));
  EXPECT_FALSE(b->isVisible());
  EXPECT_FALSE(button("ToolButton13")->isChecked());
  EXPECT_FALSE(button("ToolButton13")->isEnabled());
  EXPECT_EQ(b->windowTitle(), "Bibliothek");
  // The leading space belongs to the label and not to the language file, whose value is "Skript:".
  // The search starts at the browser because the main window's date label is also called Label4.
  EXPECT_EQ(b->findChild<QLabel*>("Label4")->text(), " Skript:");
  EXPECT_EQ(b->findChild<QLabel*>("Label1")->text(), " Path to library: ");
  // The count text is rebuilt with the new word, and the list keeps its three items even though
  // the selection is gone.
  EXPECT_EQ(form_->findChild<QLabel*>("Panel15")->text(), "Anzahl: 3");
}

// ---- library items in the editor -------------------------------------------------------------

TEST_F(LibraryWindow, NewItemShowsTheBoxes) {
  // A new item has a default title but no file, so status panel 8 shows "Untitled" and
  // ToolButton26, the quick save, stays disabled until there is a path to write to.
  start();
  form_->commands().run(cmd::NewLibraryItem);
  EXPECT_TRUE(form_->document().isLibraryItem());
  EXPECT_EQ(titleBox()->text(), "Library1");
  EXPECT_EQ(descriptionBox()->toPlainText(), "");
  EXPECT_EQ(form_->statusPanel(8), "Untitled");
  EXPECT_TRUE(form_->document().isLibraryItem());
  EXPECT_EQ(form_->editor()->lineCount(), 0);
  EXPECT_FALSE(button("ToolButton26")->isEnabled());

  // A new script leaves library-item mode.
  form_->commands().run("Script1");
  EXPECT_FALSE(form_->document().isLibraryItem());
  EXPECT_FALSE(form_->document().isLibraryItem());
}

TEST_F(LibraryWindow, OpeningAnItemFillsTheBoxesInAnyLetterCase) {
  start();
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(path("b.klql")));
  EXPECT_TRUE(form_->document().isLibraryItem());
  EXPECT_EQ(titleBox()->text(), "Gold");
  EXPECT_EQ(descriptionBox()->toPlainText(), "one\ntwo");
  // Each backslash pair of the stored script becomes a "\r\n" in the editor.
  EXPECT_EQ(form_->editor()->text(), "!?DY0;\r\n!!PL0:A0/250;\r\n");
  EXPECT_TRUE(form_->document().isLibraryItem());
  EXPECT_TRUE(button("ToolButton26")->isEnabled());

  // No script value: the whole file is the script.
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(path("c.klql")));
  EXPECT_EQ(form_->editor()->text(), "Title=Empty script\r\nDescription=d\r\n");
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(path("a.KLQL")));
  EXPECT_EQ(titleBox()->text(), "");
  EXPECT_EQ(form_->editor()->text(), "!?GS;\r\n");

  const std::string script = library_.write("plain.klq", "XJQE\r\n");
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(QString::fromStdString(script)));
  // The mode follows the extension: ".klql" in either case opens as a library item, and ".klq"
  // turns the mode off again.
  EXPECT_FALSE(form_->document().isLibraryItem());
}

TEST_F(LibraryWindow, SaveAsWritesTheItemUnderTheLibraryFolder) {
  start();
  form_->commands().run(cmd::NewLibraryItem);
  titleBox()->setText("T = 1");
  descriptionBox()->setPlainText("line a\nline b");
  // A single backslash is allowed and must come back unchanged; only two in a row would be taken
  // for a line break.
  form_->editor()->setText("!?FU1;\r\n!!VRv1:S0; \\ two");
  // The work folder is the program folder: the dialog starts in its Library folder.
  dialogs_.answers = {QString::fromStdString(programDir() + "/Library/mine")};
  form_->commands().run("Save1");
  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_EQ(dialogs_.asked[0], "Save KLQ Scripts Library");
  EXPECT_EQ(dialogs_.askedDirs[0].toStdString(), programDir() + "/Library/Untitled");
  const std::string saved = programDir() + "/Library/mine.klql";
  ASSERT_TRUE(pathExists(saved));
  // Breaks in the description and the script become backslash pairs, so each value fits on one
  // line. The "\r\n" that the editor puts after its last line is not stored as a pair.
  EXPECT_EQ(*readFile(saved),
            "Title=T = 1\r\nDescription=line a\\\\line b\r\nScript=!?FU1;\\\\!!VRv1:S0; \\ two\r\n");
  // Re-opened from the file.
  EXPECT_EQ(form_->statusPanel(8).toStdString(), saved);
  EXPECT_EQ(form_->editor()->text(), "!?FU1;\r\n!!VRv1:S0; \\ two\r\n");
  // Re-opening the saved file empties the undo history, and that is how the tests tell a saved
  // script from a changed one.
  EXPECT_FALSE(form_->editor()->canUndo());
  EXPECT_TRUE(button("ToolButton26")->isEnabled());
  EXPECT_TRUE(messages_.shown.empty());

  // Quick save to the same file.
  titleBox()->setText("Second");
  form_->commands().run("ToolButton26");
  // "Title=" and "Second" are six characters each, and "\r\n" makes it 14.
  EXPECT_EQ(readFile(saved)->substr(0, 14), "Title=Second\r\n");
}

TEST_F(LibraryWindow, SaveRefusesWhatTheCodePageCannotHoldAndNamesThePart) {
  start();
  const std::string before = library_.read("b.klql");
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(path("b.klql")));
  // The bad character is in the second line, and the message has to name both the line and the
  // part of the item that holds it.
  descriptionBox()->setPlainText("fine\nnot \u4E2D");
  form_->commands().run("ToolButton26");
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_TRUE(messages_.shown[0].text.contains("line 2 of the description")) << messages_.shown[0].text.toStdString();
  EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(library_.read("b.klql"), before);
}

TEST_F(LibraryWindow, SaveNeedsTitleAndDescription) {
  start();
  const std::string before = library_.read("b.klql");
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(path("b.klql")));
  form_->editor()->setText("!?GS;");
  descriptionBox()->clear();
  // Both ways of saving must refuse, each with exactly one message, so the list of messages is
  // emptied on every pass.
  for (const char* command : {"Save1", "ToolButton26"}) {
    messages_.shown.clear();
    form_->commands().run(command);
    ASSERT_EQ(messages_.shown.size(), 1u) << command;
    EXPECT_EQ(messages_.shown[0].text, "You should fill \"Title\" and \"Description\" fields.");
    EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Information);
  }
  // The fields are checked before the file dialog, so Save1 never gets as far as asking for a
  // name.
  EXPECT_TRUE(dialogs_.asked.empty());
  EXPECT_EQ(library_.read("b.klql"), before);
  EXPECT_EQ(form_->editor()->text(), "!?GS;\r\n");
  EXPECT_TRUE(form_->editor()->canUndo());

  // The close question's "Yes" cannot save it: the window stays open with the item.
  messages_.shown.clear();
  messages_.answers = {MsgAnswer::Yes};
  EXPECT_FALSE(form_->close());
  // The close question comes first and then the message about the empty field; close() returns
  // false because the save did not happen.
  EXPECT_EQ(messages_.shown.size(), 2u);
  EXPECT_TRUE(form_->editor()->canUndo());
}

TEST_F(LibraryWindow, FailedWriteKeepsTheDocumentChanged) {
  start();
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(path("b.klql")));
  form_->editor()->setText("!?GS;");
  titleBox()->setText("New title");
  const std::string before = library_.read("b.klql");
  // A folder in the item's place cannot be written over.
  dialogs_.answers = {QString::fromStdString(library_.file("sub.klql"))};
  // A directory of that name makes the write itself fail, after all checks on the text have
  // passed.
  std::filesystem::create_directory(library_.file("sub.klql"));
  form_->commands().run("Save1");
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_TRUE(messages_.shown[0].text.startsWith("Error at saving the file \"" + path("sub.klql") + "\"!"))
      << messages_.shown[0].text.toStdString();
  EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Error);
  EXPECT_TRUE(form_->editor()->canUndo());
  EXPECT_EQ(titleBox()->text(), "New title");
  // The document keeps its old path; it moves to the new name only after a successful write.
  EXPECT_EQ(form_->statusPanel(8), path("b.klql"));
  EXPECT_EQ(library_.read("b.klql"), before);

  // A title the code page cannot hold is refused before anything is written.
  messages_.shown.clear();
  titleBox()->setText("\u4E2D");
  form_->commands().run("ToolButton26");
  ASSERT_EQ(messages_.shown.size(), 1u);
  // The message gives no line number for a title, which is always a single line.
  EXPECT_TRUE(messages_.shown[0].text.contains("the title holds a character")) << messages_.shown[0].text.toStdString();
  EXPECT_EQ(library_.read("b.klql"), before);
  EXPECT_TRUE(form_->editor()->canUndo());
  // The title must be valid again, or the next save would stop at the character check and never
  // reach the failing write.
  titleBox()->setText("New title");

  // The question before a new item stops when the save it ran failed.
  messages_.shown.clear();
  messages_.answers = {MsgAnswer::Yes};
  dialogs_.answers = {QString::fromStdString(library_.file("sub.klql"))};
  form_->commands().run(cmd::NewLibraryItem);
  // Yes started a save that failed, so the new item is not created and the unsaved one stays in
  // the boxes and the editor.
  EXPECT_EQ(titleBox()->text(), "New title");
  EXPECT_EQ(form_->editor()->text(), "!?GS;\r\n");
}

TEST_F(LibraryWindow, BackslashPairsAreRefusedNamingTheLineAndNothingIsLost) {
  start();
  const std::string before = library_.read("b.klql");
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(path("b.klql")));
  form_->editor()->setText("!?FU1;\r\n!!VRv1:S0; \\\\ two");
  for (const char* command : {"ToolButton26", "Save1"}) {
    messages_.shown.clear();
    // The answer is queued again on each pass, so that a save which wrongly got through would
    // create other.klql and be caught below.
    dialogs_.answers = {path("other.klql")};
    form_->commands().run(command);
    ASSERT_EQ(messages_.shown.size(), 1u) << command;
    EXPECT_TRUE(messages_.shown[0].text.contains("line 2 of the script holds two backslashes"))
        << messages_.shown[0].text.toStdString();
    EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(library_.read("b.klql"), before);
    EXPECT_FALSE(pathExists(library_.file("other.klql")));
    EXPECT_TRUE(form_->editor()->canUndo());
    EXPECT_EQ(form_->editor()->text(), "!?FU1;\r\n!!VRv1:S0; \\\\ two\r\n");
  }

  // A backslash at the end of a description line, in the browser.
  click(1);
  button("ToolButton13")->click();
  TBr_lib* b = feature().browser();
  b->ToolButton1->click();
  // The line ends with one backslash. With the pair for the break behind it, the file would hold
  // three in a row, and the break could be read one character too early.
  b->findChild<QPlainTextEdit*>("Memo2")->setPlainText("ends with \\\nnext");
  messages_.shown.clear();
  b->ToolButton2->click();
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_TRUE(messages_.shown[0].text.contains("line 1 of the description")) << messages_.shown[0].text.toStdString();
  EXPECT_EQ(library_.read("b.klql"), before);
  EXPECT_EQ(b->description(), "ends with \\\nnext");
}

TEST_F(LibraryWindow, BrowserShowsAndKeepsTheScriptOfAFileWithoutOne) {
  start();
  click(2);  // c.klql: no script value, so the editor takes the whole file as the script
  button("ToolButton13")->click();
  TBr_lib* b = feature().browser();
  // The browser takes the whole file as the script, just as the editor does, but without the final
  // line break.
  EXPECT_EQ(b->script(), "Title=Empty script\nDescription=d");
  b->ToolButton1->click();
  b->findChild<QLineEdit*>("Edit2")->setText("Renamed");
  b->ToolButton2->click();
  EXPECT_TRUE(messages_.shown.empty());
  // The old content becomes a real Script value, with its line break stored as a pair. The value's
  // own "Title=" does no harm, because the key ends at the first "=".
  EXPECT_EQ(library_.read("c.klql"),
            "Title=Renamed\r\nDescription=d\r\nScript=Title=Empty script\\\\Description=d\r\n");
  // The editor shows the same script as before the save.
  ASSERT_TRUE(form_->context().feature<klq::ui::ScriptFiles>()->OpenDocument(path("c.klql")));
  EXPECT_EQ(form_->editor()->text(), "Title=Empty script\r\nDescription=d\r\n");
}

TEST_F(LibraryWindow, SaveAsAsksBeforeReplacingTheNameWithItsExtension) {
  start();
  const std::string before = library_.read("b.klql");
  form_->commands().run(cmd::NewLibraryItem);
  descriptionBox()->setPlainText("new");
  // "b" becomes "b.klql", which exists: No asks for another name; cancelling that
  // writes nothing.
  dialogs_.answers = {path("b")};
  messages_.answers = {MsgAnswer::No};
  form_->commands().run("Save1");
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "\"" + path("b.klql") + "\" already exists. Do you want to replace it?");
  EXPECT_EQ(messages_.shown[0].buttons, MsgButtons::YesNo);
  // Answering No opens the dialog a second time, now proposing the completed name b.klql. No
  // answer is left in the queue, which counts as cancelling.
  ASSERT_EQ(dialogs_.asked.size(), 2u);
  EXPECT_EQ(dialogs_.askedDirs[1], path("b.klql"));
  EXPECT_EQ(library_.read("b.klql"), before);
  EXPECT_EQ(form_->statusPanel(8), "Untitled");

  // Yes replaces it.
  dialogs_.answers = {path("b")};
  messages_.answers = {MsgAnswer::Yes};
  form_->commands().run("Save1");
  EXPECT_EQ(library_.read("b.klql"), "Title=Library1\r\nDescription=new\r\n");
  EXPECT_EQ(form_->statusPanel(8), path("b.klql"));
}

TEST_F(LibraryWindow, TitleAndDescriptionEditsCountAsChanges) {
  start();
  ui::ScriptFiles& files = *form_->context().feature<klq::ui::ScriptFiles>();
  ASSERT_TRUE(files.OpenDocument(path("b.klql")));
  // Keys are sent instead of calling setText(), because setText() resets a line edit's modified
  // flag while typing sets it.
  QTest::keyClicks(titleBox(), " bars");
  // The script itself is unchanged, so the question below can only come from the title box.
  ASSERT_FALSE(form_->editor()->canUndo());
  // New asks; Cancel keeps the item and its edit.
  messages_.answers = {MsgAnswer::Cancel};
  form_->commands().run("Script1");
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, "The current document has changed. Do you want to save the document?");
  EXPECT_EQ(titleBox()->text(), "Gold bars");
  EXPECT_TRUE(form_->document().isLibraryItem());

  // The quick save keeps it: nothing more to ask about.
  form_->commands().run("ToolButton26");
  // "Title=" is 6 characters, "Gold bars" 9 and "\r\n" 2, which makes 17.
  EXPECT_EQ(library_.read("b.klql").substr(0, 17), "Title=Gold bars\r\n");
  messages_.shown.clear();
  // True without a message means there was nothing to save and the caller may go on.
  EXPECT_TRUE(files.askToSaveChanges());
  EXPECT_TRUE(messages_.shown.empty());

  // A description edit alone: the close question comes, Cancel keeps the window open.
  QTest::keyClicks(descriptionBox(), "!");
  messages_.answers = {MsgAnswer::Cancel};
  EXPECT_FALSE(form_->close());
  EXPECT_EQ(messages_.shown.size(), 1u);

  // Answered No, a new script starts; its own changes are the editor's alone.
  messages_.answers = {MsgAnswer::No};
  form_->commands().run("Script1");
  EXPECT_FALSE(form_->document().isLibraryItem());
  messages_.shown.clear();
  // The edit to the old item's description must not count against the new script, or this call
  // would ask again.
  EXPECT_TRUE(files.askToSaveChanges());
  EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
}  // namespace klq::test
