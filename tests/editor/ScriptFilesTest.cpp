/*
 * Runs the editor window's file handling, bookmarks, commands and key table against real files in
 * a temporary folder, with dialogs and message boxes replaced by scripted ones. A test puts text
 * in the editor, queues the answers the coming questions will need, calls a command, and then
 * compares the editor, the bytes on disk and the messages recorded. Answers have to be queued
 * before the call, because the command consumes them while it runs. Saved .klq files have a form
 * of their own: a run of blanks at a line's end becomes one space, lines are parted by a line
 * feed, and the last ends in a carriage return. Many tests read canUndo() as the sign that the
 * document holds unsaved edits.
 */
#include "editor/Bookmarks.h"
#include "editor/CodePage.h"
#include "editor/ui/BookmarkBar.h"
#include "editor/ui/EditorCommands.h"
#include "editor/ui/EditorHelp.h"
#include "editor/ui/BookmarksFeature.h"
#include "settings/SettingsStore.h"
#include "support/ui/FakeAppContext.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "support/ui/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>

#include <gtest/gtest.h>

#include <filesystem>

#include <map>

#include <sys/stat.h>

namespace klq::ui {
namespace {

using Lines = std::vector<std::string>;

namespace cmd = klq::app::cmd;

// Members are built in the order declared, and the order matters: the host needs the folder's
// path, the references point into the host, and ScriptFiles takes the address of the bookmark bar.
// Moving one above what it uses would hand over something not yet built.
struct ScriptFilesWindow : ::testing::Test {
  test::TempDir dir;
  test::FakeAppContext host{dir.path()};
  ScriptEditor& editor = host.editor();
  QTabBar& tabBar = host.tabs();
  BookmarkBar& bookmarks = host.add<BookmarksFeature>(&host.tabs()).bar();
  ScriptFiles& files = host.add<ScriptFiles>(&bookmarks, &host.reopenMenu());
  ScriptedMessages messages;
  ScriptedFileDialogs dialogs;

  ScriptFilesWindow() {
    host.setWorkDir(QString::fromStdString(dir.path()));
    files.NewScript();
  }
  QString path() { return host.document().path(); }
  bool quickSaveEnabled() { return host.commands().isEnabled(cmd::QuickSave); }
  // A file that is not there reads as "<missing>", so a comparison fails with a readable text
  // instead of dereferencing an empty optional.
  std::string read(const std::string& name) { return readFile(dir.file(name)).value_or("<missing>"); }
  // Goes in at the caret when nothing is selected, and replaces the selection otherwise.
  void type(const std::string& text) { editor.replaceSelection(text); }
  // Queues the file name first, then runs the save command, which takes it as the dialog's answer.
  // The result is the command's own: true only when the save went through.
  bool saveAs(const std::string& name) {
    dialogs.answers.push_back(QString::fromStdString(dir.file(name)));
    return files.saveCommand();
  }
};

// A message names a path as it is, whatever the code page of the language texts.
TEST(MessageTexts, APathBeyondAsciiIsShownAsItIs) {
  test::TempDir dir;
  // The two letters share no single Windows code page: windows-1251 has the first but not the
  // second, windows-1252 the reverse. A path squeezed through either page would lose a letter.
  const std::string folder = dir.file("\u0416\u00e9");
  ASSERT_TRUE(makeFolderTree(folder));
  test::FakeAppContext host{folder};
  ScriptedMessages messages;
  openEditorHelp(host, 0);  // the program folder has no manual
  ASSERT_EQ(messages.shown.size(), 1u);
  // Only the start is compared, up to the program folder, so the test does not depend on the
  // manual's file name.
  EXPECT_TRUE(messages.shown[0].text.startsWith(QString::fromStdString("File \"" + folder + "/program/")))
      << messages.shown[0].text.toStdString();
  EXPECT_EQ(host.messageText(Message::Message3, {QString::fromStdString(folder)}).toStdString(),
            "File \"" + folder + "\" not found!");
}

TEST_F(ScriptFilesWindow, NewScriptStartsWithTheBeginWord) {
  EXPECT_EQ(editor.lines(), (Lines{"XJQE", ""}));
  EXPECT_EQ(editor.caretLine(), 2);
  // "Untitled" stands for a document without a file, and quick save is disabled as long as there
  // is no path to write to.
  EXPECT_EQ(host.document().path(), "Untitled");
  EXPECT_FALSE(quickSaveEnabled());
  EXPECT_FALSE(editor.canUndo());
  host.settings().setBool(Setting::BegInstrIns, false);
  files.NewScript();
  EXPECT_EQ(editor.lineCount(), 0);
}

TEST_F(ScriptFilesWindow, SaveWritesTheKlqFormOrTheTextFormByExtension) {
  editor.setText("XJQE\r\n!?FU1;\t\r\n\t \r\nabc   \r\n");
  ASSERT_TRUE(saveAs("a.klq"));
  // The tab after "!?FU1;" and the three blanks after "abc" each become one space, and the line
  // holding only a tab and a space becomes a single space. The final line break gives the closing
  // carriage return, not an extra empty line.
  EXPECT_EQ(read("a.klq"), "XJQE \n!?FU1; \n \nabc \r");
  EXPECT_FALSE(editor.canUndo());
  EXPECT_EQ(path().toStdString(), dir.file("a.klq"));
  EXPECT_TRUE(quickSaveEnabled());
  EXPECT_EQ(files.reopenList().entries().front(), dir.file("a.klq"));
  EXPECT_TRUE(host.progressLog.contains("Converting text in KLQ format..."));

  editor.setText("a\tb  \r\n");
  // The extension is matched without regard to case, so .TXT selects the text form, which keeps
  // tabs, trailing blanks and CR LF as they are.
  ASSERT_TRUE(saveAs("NAME.TXT"));
  EXPECT_EQ(read("NAME.TXT"), "a\tb  \r\n");
  // No extension: the chosen filter's.
  editor.setText("x\r\n");
  dialogs.answers.push_back(QString::fromStdString(dir.file("plain")));
  // Answers pair up with file names: this filter belongs to "plain", and its extension is added to
  // the name, giving plain.txt.
  dialogs.answerFilters.push_back("Text (*.TXT *.txt)");
  ASSERT_TRUE(files.saveCommand());
  EXPECT_EQ(read("plain.txt"), "x\r\n");
}

// The file form has to be stable: a line already ending in its one blank must not gain another
// when it is read back and saved. The empty third line, stored as a single space, is the case most
// likely to grow.
TEST_F(ScriptFilesWindow, SaveReopenSaveGivesTheSameBytes) {
  editor.setText("XJQE\r\n  !!VR v1:S0;  \r\n\r\nlast\t\r\n");
  ASSERT_TRUE(saveAs("r.klq"));
  const std::string first = read("r.klq");
  ASSERT_TRUE(files.OpenDocument(QString::fromStdString(dir.file("r.klq"))));
  ASSERT_TRUE(files.quickSave());
  EXPECT_EQ(read("r.klq"), first);
}

// A quick save leaves the editor holding the file's text as opening it gives it, marks
// gone as a reload drops them, nothing to undo; a later change on disk is still seen.
TEST_F(ScriptFilesWindow, AQuickSaveLeavesTheTextOpeningTheFileGives) {
  host.settings().setString(Setting::CodePage, "windows-1251");
  for (const char* name : {"q.klq", "q.txt"}) {
    SCOPED_TRACE(name);
    // Mixes what the two forms treat differently: a tab inside a line, trailing blanks and a last
    // line without a break. The byte C6 is a letter only under the code page set above.
    writeFileAtomic(dir.file(name), "XJQE\r\nAUTO_ScriptDate=1.1.2000\r\n\xc6\t  x  \r\nlast");
    ASSERT_TRUE(files.OpenDocument(QString::fromStdString(dir.file(name))));
    editor.setCaret(3, 2);
    // Two characters typed at column 2 put the caret at column 4, where it is expected again after
    // the save.
    type("y\t");
    editor.setMarks({{ScriptEditor::MarkKind::Error, 1, 1}});
    ASSERT_TRUE(files.quickSave());
    // A second editor loads the saved bytes under the same code page and serves as the yardstick,
    // so the test needs no spelled-out text for either extension.
    ScriptEditor opened;
    opened.setCodePage(*CodePage::byName("windows-1251"));
    opened.loadText(read(name));
    EXPECT_EQ(editor.utf8Text(), opened.utf8Text());
    EXPECT_EQ(editor.line(3).substr(0, 2), "\xc6y");
    EXPECT_FALSE(editor.canUndo());
    EXPECT_FALSE(editor.hasMark(ScriptEditor::MarkKind::Error, 1, 1));
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(editor.caretColumn(), 4);

    // Changed by another program after the save: the next save asks first.
    writeFileAtomic(dir.file(name), "other\r\n");
    type("z");
    messages.answers.push_back(MsgAnswer::Cancel);
    EXPECT_FALSE(files.quickSave());
    // One message also shows that OpenDocument() does not ask about unsaved edits itself: in the
    // second round the "z" of the first is still unsaved when the file is opened.
    EXPECT_EQ(messages.shown.size(), 1u);
    messages.shown.clear();
    EXPECT_EQ(read(name), "other\r\n");
  }
}

TEST_F(ScriptFilesWindow, CancellingTheSaveDialogChangesNothing) {
  type("x");
  // A cancelled dialog returns false just as a failed save does, but without a message and with
  // the edit, the path and the reopen list untouched.
  EXPECT_FALSE(files.saveCommand());  // no scripted answer: cancelled
  EXPECT_TRUE(editor.canUndo());
  EXPECT_TRUE(files.reopenList().entries().empty());
  EXPECT_EQ(host.document().path(), "Untitled");
}

TEST_F(ScriptFilesWindow, AFileThatCannotBeCreatedIsReportedAndTheDocumentStaysChanged) {
  type("x");
  dialogs.answers.push_back(QString::fromStdString(dir.file("missing/folder/a.klq")));
  EXPECT_FALSE(files.saveCommand());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.toStdString(),
            "Error at opening the file \"" + dir.file("missing/folder/a.klq") + "\"!");
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(messages.shown[0].title, host.caption());
  EXPECT_TRUE(editor.canUndo());
  EXPECT_EQ(host.document().path(), "Untitled");
  EXPECT_TRUE(files.reopenList().entries().empty());
}

TEST_F(ScriptFilesWindow, AFullDiskLeavesTheOldFileWholeAndTheEditsInTheEditor) {
  editor.setText("XJQE\r\nold\r\n");
  ASSERT_TRUE(saveAs("f.klq"));
  const std::string before = read("f.klq");
  // With this setting a save is followed by a reload. After a failed write that reload must not
  // happen, or the old file would replace the unsaved edits.
  host.settings().setBool(Setting::ReopenAtSaving, true);
  // Replaces the function that puts bytes on disk, so a short write can be produced without
  // filling a real disk.
  files.setWriter([](const std::string&, const std::string&) { return ScriptFiles::WriteResult::ShortWrite; });
  editor.setCaret(2, 4);
  type(" and new");
  EXPECT_FALSE(files.quickSave());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith("Error writing to the file ("));
  EXPECT_TRUE(messages.shown[0].text.endsWith("/0); file: \"Unit01\", line: 882."));
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(read("f.klq"), before);
  // Not reloaded from the old file, and still changed.
  EXPECT_EQ(editor.line(2), "old and new");
  EXPECT_TRUE(editor.canUndo());
}

TEST_F(ScriptFilesWindow, ACharacterOutsideTheCodePageStopsTheSaveNamingItsLine) {
  editor.setText("XJQE\r\nok\r\n");
  ASSERT_TRUE(saveAs("c.klq"));
  // The byte is typed under windows-1251 and so enters the text as U+0416. Switching the page back
  // afterwards leaves the character in place, and the save then has no byte for it.
  editor.setCodePage(*CodePage::byName("windows-1251"));
  editor.setCaret(2, 1);
  type("\xc6");  // a Cyrillic letter, not in windows-1252
  editor.setCodePage(CodePage::standard());
  EXPECT_FALSE(files.quickSave());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains("line 2")) << messages.shown[0].text.toStdString();
  // The file still has its first contents, so the text is converted completely before the file is
  // touched.
  EXPECT_EQ(read("c.klq"), "XJQE \nok \r");
  EXPECT_TRUE(editor.canUndo());

  // With the page that holds it, the same text saves.
  host.settings().setString(Setting::CodePage, "windows-1251");
  // Only the setting was changed, not the editor's page: the save picks up the new code page by
  // itself.
  ASSERT_TRUE(files.quickSave());
  EXPECT_EQ(read("c.klq"), "XJQE \n\xc6ok \r");
  ASSERT_TRUE(files.OpenDocument(QString::fromStdString(dir.file("c.klq"))));
  // Opening keeps the one blank at the end of each line and turns the closing carriage return into
  // no further line, so the text has two lines, not three.
  EXPECT_EQ(editor.utf8Text(), "XJQE \r\n\u0416ok ");
}

TEST_F(ScriptFilesWindow, SaveBringsTheHeaderLinesUpToDate) {
  host.settings().openKey(SettingsKey::Maker, true);
  editor.setText("; top\r\nXJQE\r\nAUTO_ScriptDate=1999\r\nAUTO_Other=\r\n!?FU1;\r\n");
  bookmarks.createBookmark();  // caret line 1
  editor.setCaret(5, 1);
  bookmarks.createBookmark();
  ASSERT_TRUE(saveAs("h.klq"));
  const Lines lines = editor.lines();
  EXPECT_EQ(lines[2], "AUTO_PoweredBy=KLQ Script Editor v.1.0.0");
  EXPECT_EQ(lines[3], "AUTO_ScriptDate=" + currentShortDate().toStdString());
  EXPECT_EQ(bookmarks.lines(), (std::vector<int>{1, 6}));
  // Read through a separate store object, so the count comes from the file on disk and not from
  // the bar's memory.
  EXPECT_EQ(BookmarkStore(host.dataDir().toStdString() + "/Bookmarks.ini").load(dir.file("h.klq")).size(), 2u);

  // "WritePoweredBy" false: no line.
  host.settings().setBool(Setting::WritePoweredBy, false);
  files.NewScript();
  ASSERT_TRUE(saveAs("h2.klq"));
  EXPECT_EQ(read("h2.klq"), "XJQE \n \r");
}

TEST_F(ScriptFilesWindow, TheChangedDocumentQuestion) {
  // Each case starts with one unsaved edit and calls NewScript(). Only Cancel keeps the edit.
  // saveAnswered tells whether the save dialog gets a file name or is cancelled.
  struct Case {
    MsgAnswer answer;
    bool saveAnswered;
    Lines after;
  } cases[] = {
      {MsgAnswer::Cancel, false, {"XJQE", "edit"}},
      {MsgAnswer::No, false, {"XJQE", ""}},
      {MsgAnswer::Yes, false, {"XJQE", ""}},  // save dialog cancelled: goes on anyway
      {MsgAnswer::Yes, true, {"XJQE", ""}},
  };
  for (const auto& c : cases) {
    files.NewScript();
    editor.setCaret(2, 1);
    type("edit");
    // Cleared after the setup, not before it: the Cancel case leaves its edit in the document, so
    // the NewScript() that opens the next round can ask a question of its own.
    messages.shown.clear();
    messages.answers = {c.answer};
    if (c.saveAnswered) dialogs.answers.push_back(QString::fromStdString(dir.file("q.klq")));
    files.NewScript();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(editor.lines(), c.after);
    if (c.saveAnswered) {
      EXPECT_EQ(read("q.klq"), "XJQE \nedit \r");
    }
  }
  // A save that fails keeps the document instead of going on.
  editor.setCaret(2, 1);
  type("keep me");
  messages.shown.clear();
  messages.answers = {MsgAnswer::Yes};
  dialogs.answers.push_back(QString::fromStdString(dir.file("no/such/folder/q.klq")));
  // Unlike a cancelled save dialog, a save that was tried and failed stops the command, since
  // going on would throw away text the user asked to keep.
  files.NewScript();
  EXPECT_EQ(messages.shown.size(), 2u);  // the question, then the error
  EXPECT_EQ(editor.line(2), "keep me");
}

TEST_F(ScriptFilesWindow, BookmarksComeBackThroughAReopenEntry) {
  editor.setText("a\r\nb\r\nc\r\n");
  // Positions count from 1 and a line break takes two: "a" is 1, its break 2 and 3, so "b" runs
  // from 4 up to, but not including, 5.
  editor.setSelection(4, 5);  // "b"
  bookmarks.createBookmark();
  ASSERT_TRUE(saveAs("b.klq"));
  editor.setCaret(3, 1);
  bookmarks.createBookmark();  // stored right away
  files.NewScript();
  EXPECT_TRUE(bookmarks.model().empty());
  EXPECT_FALSE(tabBar.isVisibleTo(&tabBar) && tabBar.count() > 0);
  ASSERT_EQ(host.reopenMenu().actions().size(), 1);
  host.reopenMenu().actions()[0]->trigger();
  ASSERT_EQ(bookmarks.model().tabs().size(), 2u);
  EXPECT_EQ(tabBar.tabText(0), "2: b");
  EXPECT_EQ(tabBar.tabText(1), "3: ");
  bookmarks.followTab(0);
  EXPECT_EQ(editor.caretLine(), 2);
  // A tab beyond the text goes away when followed.
  bookmarks.deleteAllBookmarks();
  editor.setCaret(3, 1);
  bookmarks.createBookmark();
  files.OpenDocument(QString::fromStdString(dir.write("short.klq", "one \r")));
  bookmarks.load(QString::fromStdString(dir.file("b.klq")));
  bookmarks.followTab(0);
  EXPECT_TRUE(bookmarks.model().empty());
}

TEST_F(ScriptFilesWindow, AMissingReopenEntryIsReportedAndRemoved) {
  const std::string path = dir.write("gone.klq", "x \r");
  ASSERT_TRUE(files.OpenDocument(QString::fromStdString(path)));
  files.NewScript();
  std::remove(path.c_str());
  files.reopenEntry(QString::fromStdString(path));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.toStdString(), "File \"" + path + "\" not found!");
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(files.reopenList().entries().empty());
  EXPECT_EQ(host.reopenMenu().actions().size(), 0);
}

TEST_F(ScriptFilesWindow, AnUnreadableFileLeavesTheDocumentAlone) {
  type("keep");
  // Opening is refused before anything is replaced: the typed text and the untitled path survive,
  // and only the one error message is shown.
  EXPECT_FALSE(files.OpenDocument(QString::fromStdString(dir.path())));  // a folder
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(editor.line(2), "keep");
  EXPECT_EQ(host.document().path(), "Untitled");
}

TEST_F(ScriptFilesWindow, BackupsCopyTheOldFile) {
  host.settings().setBool(Setting::CopyFile, true);
  host.settings().setBool(Setting::ReopenAtSaving, true);
  editor.setText("first\r\n");
  ASSERT_TRUE(saveAs("k.klq"));
  editor.setCaret(1, 6);
  type("2");
  ASSERT_TRUE(files.quickSave());
  // The reload after the quick save copies the new file over the "~" copy.
  EXPECT_EQ(read("k.klq"), "first2 \r");
  EXPECT_EQ(read("k.klq~"), "first2 \r");
}

TEST_F(ScriptFilesWindow, SavingInTheProgramFolderOffersItsScriptsFolder) {
  std::filesystem::create_directories(host.programDir().toStdString());
  host.setWorkDir(host.programDir());
  type("x");
  // No answer is queued, so the dialog is cancelled, yet the Scripts folder is there afterwards:
  // it is made before the dialog opens, to serve as its starting folder.
  files.saveCommand();
  ASSERT_EQ(dialogs.askedDirs.size(), 1u);
  EXPECT_TRUE(dialogs.askedDirs[0].startsWith(host.programDir() + "/Scripts"));
  EXPECT_TRUE(isDirectory(host.programDir().toStdString() + "/Scripts"));
  // A Scripts folder that cannot be made ends the command with a message.
  test::TempDir other;
  other.write("program/Scripts", "a file where the folder should be");
  test::FakeAppContext blocked(other.path());
  blocked.setWorkDir(blocked.programDir());
  // Built without a bookmark bar. The scripted messages of the fixture also catch what this second
  // host reports.
  ScriptFiles files2(blocked, nullptr, &blocked.reopenMenu());
  EXPECT_FALSE(files2.saveCommand());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Cannot create \"" + blocked.programDir() + "/Scripts\" directory.");
}

TEST_F(ScriptFilesWindow, RemarkMarksEveryLineStartingInTheSelectionAsOneEdit) {
  QApplication::clipboard()->setText("user's clipboard");
  struct Case {
    // Positions run from 1 with two for each break: ab is 1 to 2, gh starts at 5, kl at 9, and the
    // text ends at 11. A line is marked when its first position lies from start to end, both
    // included, so an end of 9 still marks kl, while a start of 2 leaves out ab.
    int start, end;
    Lines expected;
  } cases[] = {
      {1, 11, {"* ab", "* gh", "* kl"}},  // from the start of ab to the end of kl
      {2, 11, {"ab", "* gh", "* kl"}},    // from the middle of ab
      {5, 9, {"ab", "* gh", "* kl"}},     // ends just after a line break
  };
  for (const auto& c : cases) {
    editor.loadLines({"ab", "gh", "kl"});
    EditorCommands commands(host);
    editor.setSelection(c.start, c.end);
    commands.remark();
    EXPECT_EQ(editor.lines(), c.expected) << c.start;
    // A single undo has to take back all the marks together.
    editor.undo();
    EXPECT_EQ(editor.lines(), (Lines{"ab", "gh", "kl"})) << c.start;
  }
  // The command must not pass its text through the clipboard, which would overwrite what the user
  // had copied.
  EXPECT_EQ(QApplication::clipboard()->text(), "user's clipboard");
}

TEST_F(ScriptFilesWindow, GoToBoxAndStatusPanels) {
  EditorCommands commands(host);
  editor.loadLines({"abc", "de", "f"});
  QSpinBox box;
  box.setRange(0, 99999999);
  box.setValue(0);
  commands.goToLine(&box);
  EXPECT_EQ(editor.caretLine(), 1);
  EXPECT_EQ(box.value(), 1);
  box.setValue(50);
  commands.goToLine(&box);
  EXPECT_EQ(editor.caretLine(), 3);
  EXPECT_EQ(box.value(), 3);
  box.setValue(1);
  commands.goToSymbol(&box);
  EXPECT_EQ(editor.selectedText(), "a");
  box.setValue(6);
  commands.goToSymbol(&box);
  EXPECT_EQ(editor.selStart(), 6);
  const EditorStatus status = editorStatus(editor);
  // The total counts two break characters for the last line as well: 3+2, 2+2 and 1+2 make 12.
  EXPECT_EQ(status.caret, "6/12");
  EXPECT_EQ(status.line, "2/3");
  EXPECT_EQ(status.selection, "1");
  // The empty text (a new library item): no character, one empty line.
  editor.loadLines({});
  EXPECT_EQ(editorStatus(editor).caret, "0/0");
  EXPECT_EQ(editorStatus(editor).line, "1/1");
  editor.loadLines({"abc", "de", "f"});

  editor.setSelection(1, 7);
  commands.copyAsKlqScript();
  // The selection covers "abc", its break and "d". The inner line gets the blank and line feed of
  // the file form, but the cut-off last line gets only the carriage return, without a blank.
  EXPECT_EQ(QApplication::clipboard()->text(), "abc \nd\r");
}

TEST_F(ScriptFilesWindow, TheColouringStylesTokensByKind) {
  KlqLexer lexer;
  editor.setHighlighter(&lexer);
  editor.loadLines({"!?FU1;note", "caf\xe9 XJQE"});
  QsciScintilla* sci = editor.component();
  // Scintilla styles text lazily, so the whole document, 0 to -1, is styled at once before styles
  // are read. The suffixes on the numbers select the integer overload of SendScintilla.
  sci->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
  auto styleAt = [&](long pos) { return int(sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos)); };
  EXPECT_EQ(styleAt(0), lexer.styleOf(tkKey));
  EXPECT_EQ(styleAt(4), lexer.styleOf(tkIdentifier));
  EXPECT_EQ(styleAt(5), lexer.styleOf(tkSymbol));
  // Text after the semicolon counts as a remark, although no remark sign opens it.
  EXPECT_EQ(styleAt(6), lexer.styleOf(tkRemark));
  // Line 2 starts at byte 12; the accented letter takes two bytes, so XJQE starts at 12 + 6.
  EXPECT_EQ(styleAt(12 + 6), lexer.styleOf(tkKey));
  // Byte 15 is the first of the two bytes of the accented letter, which has to be styled as part
  // of the word, not as a symbol.
  EXPECT_EQ(styleAt(12 + 3), lexer.styleOf(tkIdentifier));
  EXPECT_EQ(lexer.defaultColor(lexer.styleOf(tkKey)), QColor(128, 0, 0));
}

}  // namespace
}  // namespace klq::ui

#include <QTest>

namespace klq::ui {
namespace {

TEST_F(ScriptFilesWindow, TheEditorKeyTable) {
  EditorCommands commands(host);
  editor.loadLines({"one", "two", "three"});
  editor.setCaret(2, 2);
  QTest::keyClick(editor.component(), Qt::Key_Y, Qt::ControlModifier);  // delete the line
  EXPECT_EQ(editor.lines(), (Lines{"one", "three"}));
  QTest::keyClick(editor.component(), Qt::Key_N, Qt::ControlModifier);  // insert an empty line
  EXPECT_EQ(editor.lines(), (Lines{"one", "", "three"}));
  editor.setCaret(3, 3);
  // With Alt added, the key deletes only from the caret to the end of the line: column 3 of
  // "three" leaves "th".
  QTest::keyClick(editor.component(), Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(editor.line(3), "th");
  QTest::keyClick(editor.component(), Qt::Key_Backspace, Qt::AltModifier);  // undo
  EXPECT_EQ(editor.line(3), "three");
  // Shift turns the undo key into redo, so the cut comes back.
  QTest::keyClick(editor.component(), Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor.line(3), "th");
  const std::string before = editor.text();
  QTest::keyClick(editor.component(), Qt::Key_5, Qt::ControlModifier);  // numbered markers are off
  EXPECT_EQ(editor.text(), before);
  editor.loadLines({});
  QTest::keyClick(editor.component(), Qt::Key_N, Qt::ControlModifier);
  // A document without lines is treated as one empty line, so inserting another gives two.
  EXPECT_EQ(editor.lines(), (Lines{"", ""}));
}

}  // namespace
}  // namespace klq::ui

namespace klq::ui {
namespace {

TEST_F(ScriptFilesWindow, CurrentDateReplacesTheSelectionAndLeavesTheCaretAtItsStart) {
  EditorCommands commands(host);
  editor.loadLines({"on OLD day"});
  // "OLD" takes positions 4 to 6, so the end, which is not included, is 7.
  editor.setSelection(4, 7);
  commands.insertCurrentDate();
  EXPECT_EQ(editor.line(1), "on " + currentShortDate().toStdString() + " day");
  EXPECT_EQ(editor.selStart(), 4);
  EXPECT_FALSE(editor.hasSelection());
}

TEST_F(ScriptFilesWindow, DeletingBookmarksRewritesTheStoredSection) {
  editor.setText("a\r\nb\r\nc\r\n");
  ASSERT_TRUE(saveAs("d.klq"));
  for (int line : {1, 2, 3}) {
    editor.setCaret(line, 1);
    bookmarks.createBookmark();
  }
  tabBar.setCurrentIndex(1);
  bookmarks.deleteBookmark();
  EXPECT_EQ(bookmarks.lines(), (std::vector<int>{1, 3}));
  // After the middle tab is deleted, the one to its left becomes current.
  EXPECT_EQ(tabBar.currentIndex(), 0);
  // No save happens between the deletion and this check: the stored section is rewritten as soon
  // as a bookmark goes.
  EXPECT_EQ(BookmarkStore(host.dataDir().toStdString() + "/Bookmarks.ini").load(dir.file("d.klq")).size(), 2u);
  bookmarks.deleteAllBookmarks();
  EXPECT_TRUE(tabBar.isHidden());
  EXPECT_TRUE(BookmarkStore(host.dataDir().toStdString() + "/Bookmarks.ini").load(dir.file("d.klq")).empty());
}

TEST_F(ScriptFilesWindow, AFileHoldingAZeroByteIsNotOpenedAsAScript) {
  type("keep");
  // The length is given because the literal holds zero bytes, and a string built from the bare
  // pointer would end at the first one. Two bytes of mark and six characters of two bytes make 14.
  const std::string utf16("\xFF\xFEX\0J\0Q\0E\0\r\0\n\0", 14);
  const std::string path = dir.write("wide.klq", utf16);
  EXPECT_FALSE(files.OpenDocument(QString::fromStdString(path)));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.toStdString(),
            "Cannot open file \"" + path + "\": it holds zero bytes, and a binary or UTF-16 file is not a script.");
  EXPECT_EQ(editor.line(2), "keep");
  EXPECT_EQ(host.document().path(), "Untitled");
  EXPECT_TRUE(files.reopenList().entries().empty());
  EXPECT_EQ(read("wide.klq"), utf16);
}

// The folder stays writable, and on POSIX a rename into place needs only the folder's permission.
// The save therefore has to respect the mode of the file itself, or it would replace a read-only
// script.
TEST_F(ScriptFilesWindow, AReadOnlyScriptIsRefusedWithMessage5AndKept) {
  editor.setText("XJQE\r\nold\r\n");
  ASSERT_TRUE(saveAs("ro.klq"));
  const std::string before = read("ro.klq");
  ::chmod(dir.file("ro.klq").c_str(), 0444);
  editor.setCaret(2, 4);
  type(" and new");
  EXPECT_FALSE(files.quickSave());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.toStdString(), "Error at opening the file \"" + dir.file("ro.klq") + "\"!");
  EXPECT_EQ(read("ro.klq"), before);
  EXPECT_TRUE(editor.canUndo());
}

TEST_F(ScriptFilesWindow, AWritableScriptInAFolderWithoutWritePermissionIsSavedInPlace) {
  editor.setText("XJQE\r\nold\r\n");
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
  ASSERT_TRUE(saveAs("sub/a.klq"));
  struct stat before;
  ASSERT_EQ(::stat(dir.file("sub/a.klq").c_str(), &before), 0);
  ::chmod(dir.file("sub").c_str(), 0555);
  editor.setCaret(2, 4);
  type(" and new");
  // The result is kept and checked later, so the folder gets its write permission back before an
  // assertion can leave the test, and the temporary folder can be removed.
  const bool saved = files.quickSave();
  ::chmod(dir.file("sub").c_str(), 0755);
  EXPECT_TRUE(saved);
  EXPECT_EQ(read("sub/a.klq"), "XJQE \nold and new \r");
  struct stat after;
  ASSERT_EQ(::stat(dir.file("sub/a.klq").c_str(), &after), 0);
  // The same inode shows that the bytes went into the existing file: with the folder closed to new
  // entries, no replacement could be put in its place.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// A date line holding nothing but blanks counts as deliberately empty: neither the first save nor
// one after reopening may fill it in.
TEST_F(ScriptFilesWindow, ABlankDateIsLeftEmptyBySaving) {
  editor.setText("XJQE\r\nAUTO_ScriptDate= \r\n!?FU1;\r\n");
  ASSERT_TRUE(saveAs("d.klq"));
  EXPECT_EQ(editor.line(2), "AUTO_ScriptDate= ");
  const std::string first = read("d.klq");
  ASSERT_TRUE(files.OpenDocument(QString::fromStdString(dir.file("d.klq"))));
  ASSERT_TRUE(files.quickSave());
  EXPECT_EQ(read("d.klq"), first);
}

TEST_F(ScriptFilesWindow, AnInstalledProgramSavesNewScriptsInTheUsersDataFolder) {
  const std::string program = host.programDir().toStdString();
  // Mode 0555 imitates an installed program folder, in which no Scripts folder can be made. The
  // save then has to fall back to the folder under XDG_DATA_HOME.
  ASSERT_EQ(::mkdir(program.c_str(), 0555), 0);
  ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  host.setWorkDir(host.programDir());
  type("x");
  dialogs.answers.push_back(QString::fromStdString(dir.file("data/klq-se/Scripts/new.klq")));
  // Stored first so that the environment variable, which is shared by the whole process, is
  // cleared before any check runs.
  const bool saved = files.saveCommand();
  ::unsetenv("XDG_DATA_HOME");
  ::chmod(program.c_str(), 0755);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(messages.shown.empty());
  ASSERT_EQ(dialogs.askedDirs.size(), 1u);
  EXPECT_TRUE(dialogs.askedDirs[0].startsWith(QString::fromStdString(dir.file("data/klq-se/Scripts"))))
      << dialogs.askedDirs[0].toStdString();
  EXPECT_TRUE(isDirectory(dir.file("data/klq-se/Scripts")));
  EXPECT_FALSE(pathExists(program + "/Scripts"));
}

}  // namespace
}  // namespace klq::ui

namespace klq::ui {
namespace {

// After a save that inserts a header line the caret, the selection and the first
// visible line stay on the text they were on.
TEST_F(ScriptFilesWindow, ASaveThatInsertsAHeaderLineKeepsTheViewOnTheSameText) {
  host.settings().openKey(SettingsKey::Maker, true);
  std::string body = "XJQE\r\nMore gold for you\r\nabc   \r\n";
  for (int i = 0; i < 300; ++i) body += "!!VRv" + std::to_string(i) + ":S0;\r\n";
  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "quick save" : "save command");
    const std::string name = quick ? "q.klq" : "s.klq";
    if (quick) {
      // A file not yet in the file form, opened and saved in place.
      writeFileAtomic(dir.file(name), body);
      ASSERT_TRUE(files.OpenDocument(QString::fromStdString(dir.file(name))));
    } else {
      files.NewScript();
      editor.setText(body);
    }
    editor.setTopLine(100);
    editor.setCaret(2, 18);  // after "More gold for you"
    ASSERT_TRUE(quick ? files.quickSave() : saveAs(name));
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    ASSERT_EQ(editor.line(2).rfind("AUTO_PoweredBy=", 0), 0u);
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(editor.caretColumn(), 18);
    // One line was inserted above the view, so the same text at the top now has the number 101
    // instead of 100.
    EXPECT_EQ(editor.topLine(), 101);
    editor.replaceSelection("Z");
    EXPECT_EQ(editor.line(3).substr(0, 18), "More gold for youZ");

    // A selection keeps its two ends; a column past what is left of a line goes to its end.
    editor.setSelection(editor.selStart() - 18, editor.selStart() - 14);  // "More"
    ASSERT_EQ(editor.selectedText(), "More");
    ASSERT_TRUE(files.quickSave());
    EXPECT_EQ(editor.selectedText(), "More");
    editor.setCaret(4, 7);  // "abc   ": the file form keeps one blank
    ASSERT_TRUE(files.quickSave());
    EXPECT_EQ(editor.caretLine(), 4);
    // "abc " has four characters, so the caret that was asked for at column 7 ends at column 5.
    EXPECT_EQ(editor.caretColumn(), int(editor.line(4).size()) + 1);
  }
}

// The file as this document last read or wrote it: a save asks before writing over a
// change made on disk since, and activating the window brings such a change in.
struct DiskChanges : ScriptFilesWindow {
  // Leaves a saved file whose state on disk the document has recorded. Each test then changes one
  // side or both and sees whether the difference is noticed.
  DiskChanges() {
    editor.setText("XJQE\r\nmine\r\n");
    saveAs("d.klq");
    messages.shown.clear();
  }
  // Another program rewrites the file (a new file put in its place).
  void changeOnDisk(const std::string& bytes) { ASSERT_TRUE(writeFileAtomic(dir.file("d.klq"), bytes)); }
  // sendEvent() delivers the activation at once, and processEvents() then runs whatever the
  // handler has queued, so the outcome can be checked on return.
  void activate() {
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(host.mainWindow(), &event);
    QApplication::processEvents();
  }
};

TEST_F(DiskChanges, ASaveOverAChangeOnDiskAsksFirst) {
  editor.setCaret(2, 5);
  type(" too");
  ASSERT_TRUE(files.quickSave());  // unchanged on disk: no question
  EXPECT_TRUE(messages.shown.empty());

  type(" and more");
  changeOnDisk("theirs \r");
  messages.answers = {MsgAnswer::Cancel};
  EXPECT_FALSE(files.quickSave());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OkCancel);
  EXPECT_TRUE(messages.shown[0].text.contains(QString::fromStdString(dir.file("d.klq"))));
  EXPECT_TRUE(messages.shown[0].text.contains("changed on disk"));
  EXPECT_EQ(read("d.klq"), "theirs \r");
  EXPECT_TRUE(editor.canUndo());

  // The save command to the same name asks too; a cancel there stops a closing question.
  dialogs.answers.push_back(QString::fromStdString(dir.file("d.klq")));
  messages.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
  files.NewScript();
  // The cancelled quick save above left one message. NewScript() adds two: whether to save the
  // changed document, and whether to write over the file changed on disk.
  EXPECT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(editor.line(2), "mine too and more ");
  EXPECT_EQ(read("d.klq"), "theirs \r");

  messages.answers = {MsgAnswer::Ok};
  EXPECT_TRUE(files.quickSave());
  EXPECT_EQ(read("d.klq"), "XJQE \nmine too and more \r");
  messages.shown.clear();
  // A save records the state it has just written, so the next one compares against that and has
  // nothing to ask.
  EXPECT_TRUE(files.quickSave());  // what it wrote itself is no change
  EXPECT_TRUE(messages.shown.empty());
}

// Without unsaved edits there is nothing to lose, so the new text comes in without a question, and
// the caret keeps its line and column.
TEST_F(DiskChanges, AnUnchangedDocumentIsReloadedWhenTheWindowIsActivated) {
  editor.setCaret(2, 3);
  changeOnDisk("XJQE \nchanged elsewhere \r");
  activate();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(editor.line(2), "changed elsewhere ");
  EXPECT_FALSE(editor.canUndo());
  EXPECT_EQ(editor.caretLine(), 2);
  EXPECT_EQ(editor.caretColumn(), 3);
  activate();  // nothing more to do
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(editor.line(2), "changed elsewhere ");
}

TEST_F(DiskChanges, AChangedDocumentAsksOnceBeforeReloading) {
  editor.setCaret(2, 5);
  type("!");
  changeOnDisk("XJQE \ntheirs \r");
  messages.answers = {MsgAnswer::No};
  activate();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].buttons, MsgButtons::YesNo);
  // Saving through the dialog left "mine" as it was typed, so no blank follows the "!". After a
  // quick save the line would end in the blank of the file form.
  EXPECT_EQ(editor.line(2), "mine!");
  activate();  // the same change is not asked about again
  EXPECT_EQ(messages.shown.size(), 1u);

  // A "No" settles only the change it was given for. Different bytes on disk are a new change and
  // bring the question back.
  changeOnDisk("XJQE \ntheirs again \r");
  messages.answers = {MsgAnswer::Yes};
  activate();
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(editor.line(2), "theirs again ");
  EXPECT_FALSE(editor.canUndo());

  // A file removed on disk is left alone; the next save writes it again.
  ::unlink(dir.file("d.klq").c_str());
  activate();
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(editor.line(2), "theirs again ");
  EXPECT_TRUE(files.quickSave());
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(read("d.klq"), "XJQE \ntheirs again \r");
}

}  // namespace
}  // namespace klq::ui
