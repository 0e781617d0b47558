/*
 * Ties the library panel, the browser window, the editor and the item files together.
 * loadLibrary() fills list_ and the panel's list in the same order, so a selected row is also an
 * index into list_. A click shows the item's file and an activation inserts its script, while the
 * editor's own library items pass through newLibraryItem(), openLibraryItem() and
 * saveLibraryItem(). Saving from the browser and from the editor meets in itemFileBytes(), which
 * checks and encodes the texts, and writeItem(). loadedFolder_ keeps the folder the list was last
 * taken from, so that a changed setting can be noticed.
 */
#include "library/ui/LibraryFeature.h"
#include "platform/ui/DateTexts.h"
#include "platform/ui/QtText.h"

#include "host/ui/CommandTable.h"
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "editor/ReopenList.h"
#include "editor/ui/BookmarkBar.h"
#include "editor/ui/BookmarksFeature.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/EditorHelp.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "library/LibraryFile.h"
#include "library/ui/LibraryBrowser.h"
#include "library/ui/LibraryPage.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/ui/Dialogs.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanel.h"
#include "syntax/ui/SyntaxPanels.h"
#include "syntax/ui/SyntaxPanelsFeature.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace klq::library {

using ui::MsgAnswer;
using ui::MsgButtons;
using ui::MsgIcon;
using ui::bytesOf;
using ui::textOf;
using ui::fileDateText;

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The fixed texts of the library's commands.
namespace text {
const char* const kSaveDialogTitle = "Save KLQ Scripts Library";
const char* const kSaveDialogFilter = "KLQ Scripts Library (*.KLQL *.klql)";
const char* const kNewItemTitle = "Library1";
const char* const kCannotCreate = "Cannot create \"%1\" directory.";
const char* const kNotStored =
    "The file \"%1\" was not saved: %2 holds a character that the code page %3 cannot store.";
const char* const kNotStoredBackslash =
    "The file \"%1\" was not saved: %2 holds two backslashes in a row or ends with a backslash, which "
    "the library file would read back as a line break.";
const char* const kReplace = "\"%1\" already exists. Do you want to replace it?";
const char* const kCannotSave = "Error at saving the file \"%1\"!";
const char* const kTitleBox = "the title";
const char* const kDescriptionLine = "line %1 of the description";
const char* const kScriptLine = "line %1 of the script";
const char* const kCannotRead = "Cannot open file \"%1\". %2.";
const char* const kCannotDelete = "Cannot delete file \"%1\". %2.";
}  // namespace text

// A box's text in the code page; false with the line (from 1) of the first character the
// page cannot hold.
bool toPage(const CodePage& page, const QString& box, std::string& out, int* line) {
  // The page reports the offending character as a byte offset into the UTF-8 text, and the LF
  // bytes before it give the line. For "ab\ncé" and a page without é the offset is 4, one LF lies
  // before it, and the line is 2. On success the line is left untouched.
  const std::string utf8 = bytesOf(box);
  size_t bad = 0;
  if (page.fromUtf8(utf8, out, &bad)) return true;
  *line = 1 + int(std::count(utf8.begin(), utf8.begin() + long(bad), '\n'));
  return false;
}

// Boxes show line breaks as LF.
QString boxText(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

// Relative paths are resolved and "." and ".." removed before the comparison; symbolic links are
// not followed, so two names of one folder can still count as different.
bool samePath(const QString& a, const QString& b) {
  return QDir(a).absolutePath() == QDir(b).absolutePath();
}

}  // namespace

LibraryFeature::LibraryFeature(app::AppContext& ctx, ui::ScriptFiles* files, ui::BookmarkBar* bookmarks,
                               ui::SyntaxPanels* panels, QLineEdit* titleBox, QPlainTextEdit* descriptionBox)
    : ctx_(ctx), files_(files), bookmarks_(bookmarks), panels_(panels), titleBox_(titleBox),
      descriptionBox_(descriptionBox) {
  ui::SyntaxPanel& panel = ctx_.syntaxPanel();
  page_ = new ui::LibraryPage(panel.libraryPage());
  panel.libraryPage()->layout()->addWidget(page_);

  connect(page_, &ui::LibraryPage::itemClicked, this, [this] { showSelectedItem(); });
  connect(page_, &ui::LibraryPage::itemActivated, this, [this] { insertSelectedItem(); });
  connect(page_->browseButton(), &QToolButton::clicked, this, [this] { toggleBrowseMode(); });
  connect(page_->deleteButton(), &QToolButton::clicked, this, [this] { deleteSelectedItem(); });
  // The button runs the registered command instead of calling reloadLibrary() itself, so it takes
  // the same path as the menu entry and its key.
  connect(page_->reloadButton(), &QToolButton::clicked, this,
          [this] { ctx_.commands().run(app::cmd::ReloadLibrary); });

  QTabWidget* pages = panel.pages();
  // Recorded before the signal is connected: currentChanged() names only the new page, and the
  // handler needs the old one to tell that the library page was left.
  shownPage_ = pages->currentWidget();
  connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
    QWidget* now = pages->widget(index);
    if (shownPage_ == ctx_.syntaxPanel().libraryPage() && now != shownPage_) libraryPageHidden();
    shownPage_ = now;
  });
  setCountText();
}

LibraryFeature::~LibraryFeature() {
  // The browser goes with the feature: the browse-mode button is released.
  if (browser_) {
    // The connections are cut before the window is destroyed, so none of its signals reaches this
    // object while it is being torn down. hidden() can then no longer release the button, which is
    // why that is done by hand below.
    browser_->disconnect(this);
    browser_.reset();
    releaseBrowseButton();
  }
}

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::FileNew, 2, false, klq::app::cmd::NewLibraryItem.name, nullptr, ""},
    {klq::app::MenuId::Settings, 2, false, klq::app::cmd::ReloadLibrary.name, nullptr, "Ctrl+Alt+L"},
};
const klq::app::ToolButtonRow kRowButtons[] = {
    {4, "ToolButton9", klq::app::cmd::NewLibraryItem, "", klq::app::ToolPicture::NewLibraryItem, true},
};
// clang-format on
}  // namespace

klq::app::CommandRows LibraryFeature::commandRows() const { return {kRowEntries, kRowButtons, {}}; }

void LibraryFeature::attach(app::CommandTable& commands) {
  commands.on(app::cmd::NewLibraryItem, [this] { newLibraryItem(); });
  commands.on(app::cmd::ReloadLibrary, [this] { reloadLibrary(); });
}

void LibraryFeature::applyLanguage() {
  // The browse-mode button is released and disabled.
  page_->browseButton()->setChecked(false);
  page_->browseButton()->setEnabled(false);
  // An open browser closes; it shows the new texts when it is opened again.
  if (browser_) {
    // Closing comes before the new texts are set; the window object is kept, so it needs them even
    // when it was not visible.
    hideBrowser();
    browser_->applyTexts(ctx_.language(), codePage());
  }
  setCountText();
}

void LibraryFeature::loadAtStart() {
  SettingsStore& settings = ctx_.settings();
  const bool opens = settings.openKey(SettingsKey::Settings);
  const auto stored = settings.findString(Setting::PathToLibrary);
  const std::string user = userLibrary();
  // Recorded even when startFolder() yields nothing and the list stays empty. applySettings()
  // compares against this value and therefore reloads only after the setting has led to a
  // different folder.
  loadedFolder_ = reloadFolder(stored, user);
  if (const auto folder = startFolder(opens, stored, bytesOf(ctx_.programDir()), user)) loadLibrary(*folder);
}

void LibraryFeature::applySettings() {
  // The settings dialog may have chosen another folder: the list follows it.
  if (!started_) return;
  if (libraryFolder() != loadedFolder_) reloadList();
}

std::string LibraryFeature::userLibrary() const {
  return userLibraryFolder(bytesOf(ctx_.programDir()), bytesOf(ctx_.dataDir()));
}

// Worked out from the settings at each call and not cached, so it can differ from loadedFolder_
// once the setting changes; applySettings() relies on that difference.
std::string LibraryFeature::libraryFolder() const {
  return reloadFolder(ctx_.settings().findString(Setting::PathToLibrary), userLibrary());
}

// Covers the title and description boxes only; changes to the script in the editor are not counted
// here. For a document that is not a library item the answer is false, whatever the boxes hold.
bool LibraryFeature::libraryItemChanged() const {
  if (!ctx_.document().isLibraryItem()) return false;
  return (titleBox_ && titleBox_->isModified()) ||
         (descriptionBox_ && descriptionBox_->document()->isModified());
}

// Runs after the boxes were filled by code and after a successful save, so that from then on only
// the user's typing makes libraryItemChanged() true.
void LibraryFeature::setBoxesUnchanged() {
  if (titleBox_) titleBox_->setModified(false);
  if (descriptionBox_) descriptionBox_->document()->setModified(false);
}

// ---- helpers ------------------------------------------------------------------------------

const CodePage& LibraryFeature::codePage() { return ctx_.codePage(); }

QString LibraryFeature::shown(const std::string& bytes) { return ctx_.shown(bytes); }

QString LibraryFeature::messageTitle() const { return ctx_.caption(); }


bool LibraryFeature::itemPanelShown() const {
  return ctx_.document().isLibraryItem();
}

void LibraryFeature::showItemPanel(bool shown) {
  // The panel follows the document's kind; this shows it before the kind is set.
  if (ctx_.scriptDescrPanel()) ctx_.scriptDescrPanel()->setVisible(shown);
}

void LibraryFeature::setCountText() {
  page_->countLabel()->setText(shown(ctx_.language().textSlot("Text1")) + ' ' + QString::number(list_.size()));
}

// A file that does not exist leaves the label as it is, so callers put the unknown date there
// first; otherwise the date of the previous item would remain.
void LibraryFeature::setDateText(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) page_->dateLabel()->setText(fileDateText(info.lastModified()));
}

void LibraryFeature::releaseBrowseButton() { page_->browseButton()->setChecked(false); }

// Closing a visible browser emits hidden(), which releases the browse-mode button. With no visible
// browser nothing is emitted, so a caller that needs the button up must release it too. The window
// object stays for the next use.
void LibraryFeature::hideBrowser() {
  if (browser_ && browser_->isVisible()) browser_->close();
}

void LibraryFeature::openHelp(int context) {
  klq::ui::openEditorHelp(ctx_, context, browser_ ? static_cast<QWidget*>(browser_.get()) : nullptr);
}

// ---- the library list -----------------------------------------------------------------------

// A list line shows the start of a long title: a line cannot show more, and a title of
// millions of characters would cost the list its memory and its speed. The browser
// shows the whole title.
constexpr std::size_t kListedTitleBytes = 1024;

QString LibraryFeature::listedTitle(const std::string& title) {
  // The limit counts bytes of the code page before conversion: a title of 1024 bytes is listed
  // whole, one of 1500 becomes its first 1024 bytes and "...".
  return shown(title.size() <= kListedTitleBytes ? title : title.substr(0, kListedTitleBytes) + "...");
}

// Also the way to an empty list: the old lines go before the folder is read. Lines are added in
// the order of entries(), one per entry; skipping or sorting any here would make a selected row
// point at the wrong file.
void LibraryFeature::loadLibrary(const std::string& folder) {
  page_->list()->setLines({});
  list_.load(folder);
  QStringList names;
  for (const LibraryEntry& e : list_.entries())
    // A file name is the file system's (UTF-8); a title is in the code page.
    names << (e.shownName == e.fileName ? textOf(e.fileName) : listedTitle(e.shownName));
  page_->list()->setLines(names);
  setCountText();
}

// Shows the selected item's date and description, and its full texts if the browser is open. The
// old picture and date are cleared first, so an invalid row or an unreadable file does not leave
// those of the item before. Each way out gives the focus back to the list.
void LibraryFeature::showSelectedItem() {
  if (ui::SyntaxPanels* panels = syntaxPanels()) panels->clearPictureArea();
  page_->dateLabel()->setText(ui::LibraryPage::unknownDate());
  const int row = page_->selectedRow();
  if (row < 0 || size_t(row) >= list_.size()) {
    page_->list()->setFocus();
    return;
  }
  const QString path = textOf(list_.at(size_t(row)).path);
  setDateText(path);
  // Enabled before the file is read, so an item whose file cannot be read can still be deleted.
  page_->browseButton()->setEnabled(true);
  page_->deleteButton()->setEnabled(true);

  std::string error;
  const auto bytes = readFile(bytesOf(path), &error);
  if (!bytes) {
    ui::message(ctx_.mainWindow(), QString(text::kCannotRead).arg(native(path), textOf(error)), messageTitle(),
                MsgIcon::Error);
    page_->list()->setFocus();
    return;
  }
  const LibraryFile file = parseLibraryFile(*bytes);
  // A hidden browser is not filled; toggleBrowseMode() calls this method again after showing it.
  if (browser_ && browser_->isVisible()) {
    // The script the editor would show: a file without a script value is shown whole.
    std::string script = joinLinesCrLf(itemScriptLines(*bytes));
    // The joined text ends with a CR LF that would show as an empty last line: lines "a" and "b"
    // give "a\r\nb\r\n", and cutting two bytes leaves "a\r\nb". No lines give an empty text, hence
    // the size check.
    if (script.size() >= 2) script.resize(script.size() - 2);
    browser_->showItem(native(path), shown(file.title), shown(file.decodedDescription()), shown(script));
  }
  // The title forms a heading line above the description: an item called Sum starts with ">>
  // {Sum}".
  ctx_.commentPanel().setText(shown(">> {" + file.title + "}\r\n" + file.decodedDescription()));
  page_->list()->setFocus();
}

// Reads the file anew at each activation instead of using what the click showed, so the inserted
// script is the one on disk now. An empty script inserts nothing and reports nothing.
void LibraryFeature::insertSelectedItem() {
  const int row = page_->selectedRow();
  if (row < 0 || size_t(row) >= list_.size()) return;
  ui::ScriptEditor& editor = ctx_.editor();
  // Caret and first visible line are noted before the insertion, which may move both.
  const int caret = editor.selStart();
  const int top = editor.topLine();

  const std::string path = list_.at(size_t(row)).path;
  std::string error;
  const auto file = readLibraryFile(path, &error);
  if (!file) {
    ui::message(ctx_.mainWindow(), QString(text::kCannotRead).arg(native(textOf(path)), textOf(error)),
                messageTitle(), MsgIcon::Error);
    return;
  }
  const std::string script = file->decodedScript();
  ui::SyntaxPanels* panels = syntaxPanels();
  if (script.empty() || !panels) return;
  panels->insertSyntax(script, editor.selStart(), -1);
  // The caret stays where it was: the inserted text lies after it.
  editor.setSelection(caret, caret);
  editor.setTopLine(top);
}

void LibraryFeature::deleteSelectedItem() {
  const int row = page_->selectedRow();
  if (row < 0 || size_t(row) >= list_.size()) return;
  const QString path = textOf(list_.at(size_t(row)).path);
  // The name in the question is the list line, so a long title appears in its shortened form; the
  // path identifies the file in full.
  const QString name = page_->list()->text(row);
  if (ui::message(ctx_.mainWindow(), ctx_.messageText(Message::Message2, {name, native(path)}), messageTitle(),
                  MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
    return;
  QFile file(path);
  // A file that has vanished meanwhile gets its own message, and the list is left as it is. Only a
  // successful removal leads to the reload below.
  if (!file.exists()) {
    ui::message(ctx_.mainWindow(), ctx_.messageText(Message::Message3, {native(path)}), messageTitle(), MsgIcon::Warning);
    return;
  }
  if (!file.remove()) {
    ui::message(ctx_.mainWindow(), QString(text::kCannotDelete).arg(native(path), file.errorString()),
                messageTitle(), MsgIcon::Error);
    return;
  }
  ctx_.commentPanel().clearText();  // the description of an item that is gone
  reloadList();
}

// The browser is created at the first use and then kept, so its position is computed once and a
// later opening finds it where the user left it. A call while it is already open raises it, fills
// it again and leaves the button pressed.
void LibraryFeature::toggleBrowseMode() {
  if (!browser_) {
    browser_ = std::make_unique<TBr_lib>();
    browser_->applyTexts(ctx_.language(), codePage());
    browser_->setHelpHandler([this](int context) { openHelp(context); });
    connect(browser_.get(), &TBr_lib::saveRequested, this, &LibraryFeature::browserSave);
    connect(browser_.get(), &TBr_lib::hidden, this, &LibraryFeature::releaseBrowseButton);
    // First shown over the right part of the main window, where the editor is.
    const QRect main = ctx_.mainWindow()->frameGeometry();
    // Leaves 40 pixels to the main window's right edge but does not go left of its left edge. With
    // edges at 100 and 1099 and a width of 400 the browser starts at 659; with the right edge at
    // 499 the sum gives 59, so 100 is used.
    browser_->move(std::max(main.left(), main.right() - browser_->width() - 40), main.top() + 80);
  }
  browser_->setScriptFont(ctx_.editor().font());
  // Above the main window, without being one of its controls.
  browser_->winId();
  if (QWindow* own = browser_->windowHandle()) {
    ctx_.mainWindow()->winId();
    own->setTransientParent(ctx_.mainWindow()->windowHandle());
  }
  browser_->show();
  browser_->raise();
  // Must follow show(), because showSelectedItem() passes the texts only to a visible browser.
  showSelectedItem();
  page_->browseButton()->setChecked(true);
}

void LibraryFeature::libraryPageHidden() { hideBrowser(); }

void LibraryFeature::reloadList() {
  hideBrowser();
  // Needed although hideBrowser() may have released the button already: a browser that was not
  // visible emits no hidden().
  releaseBrowseButton();
  // The new list starts without a chosen item, so the buttons that act on one stay disabled until
  // showSelectedItem() finds a valid row.
  page_->browseButton()->setEnabled(false);
  page_->deleteButton()->setEnabled(false);
  page_->dateLabel()->clear();
  loadedFolder_ = libraryFolder();
  loadLibrary(loadedFolder_);
}

void LibraryFeature::reloadLibrary() {
  // Show the syntax panel as its View item does.
  if (QAction* view = ctx_.commands().action(app::cmd::ToggleSyntaxPanel); view && !view->isChecked())
    view->trigger();
  reloadList();
}

// Writes the browser's texts to the file of the selected row. If a text cannot be stored or the
// write fails, the list line, the date and the browser's contents stay as they were.
void LibraryFeature::browserSave() {
  if (!browser_) return;
  const int row = page_->selectedRow();
  if (row < 0 || size_t(row) >= list_.size()) return;
  const std::string path = list_.at(size_t(row)).path;
  const CodePage& page = codePage();
  const QString script = browser_->script();
  std::string title, bytes;
  if (!itemFileBytes(textOf(path), browser_->title(), browser_->description(),
                     [&](std::string& out, int* line) { return toPage(page, script, out, line); },
                     browser_.get(), title, bytes))
    return;
  if (!writeItem(textOf(path), bytes, browser_.get())) return;
  // list_ and the visible line are changed together, so the new title appears without reading the
  // folder again. list_ keeps the whole title; only the line is shortened.
  list_.setShownName(size_t(row), title);
  page_->list()->setText(row, listedTitle(title));
  page_->dateLabel()->setText(ui::LibraryPage::unknownDate());
  setDateText(textOf(path));
}

// ---- library items in the editor ----------------------------------------------------------------

void LibraryFeature::newLibraryItem() {
  ui::ScriptFiles* files = scriptFiles();
  // If the question about unsaved changes is not settled, the method leaves before anything is
  // touched and the current document stays.
  if (files && !files->askToSaveChanges()) return;
  ui::ScriptEditor& editor = ctx_.editor();
  editor.setCodePage(codePage());
  editor.loadLines({});
  showItemPanel(true);
  ctx_.document().set(ui::CurrentDocument::untitled(), ui::CurrentDocument::Kind::LibraryItem);
  if (titleBox_) titleBox_->setText(text::kNewItemTitle);
  if (descriptionBox_) descriptionBox_->clear();
  setBoxesUnchanged();
  if (ui::BookmarkBar* marks = bookmarks()) marks->clear();
  // An untitled item has no file to save to; saveAs() enables the command once a name exists.
  ctx_.commands().setEnabled(app::cmd::QuickSave, false);
}

// Returns false when the file is not taken as a library item. Both tests come before the first
// change to panel, boxes or editor, so a refusal leaves the open document complete.
bool LibraryFeature::openLibraryItem(const QString& path) {
  if (!isLibraryItemPath(bytesOf(path))) return false;
  const auto bytes = readScriptFile(bytesOf(path));  // a binary or UTF-16 file is refused too
  if (!bytes) return false;  // the script branch reports the error and keeps the document
  const LibraryFile file = parseLibraryFile(*bytes);
  showItemPanel(true);
  if (titleBox_) titleBox_->setText(shown(file.title));
  if (descriptionBox_) descriptionBox_->setPlainText(boxText(shown(file.decodedDescription())));
  // Filling the boxes is not an edit by the user, so their change marks are cleared at once.
  setBoxesUnchanged();
  ui::ScriptEditor& editor = ctx_.editor();
  editor.setCodePage(codePage());
  // A file without a script value is taken whole as the script.
  editor.loadLines(itemScriptLines(*bytes));
  ctx_.document().set(path, ui::CurrentDocument::Kind::LibraryItem);
  return true;
}

// The return value tells whether the document was a library item and so was dealt with here, not
// whether it was saved. Success, cancelling and failure travel separately through
// setLibrarySaveResult().
bool LibraryFeature::saveLibraryItem(bool quick) {
  if (!itemPanelShown()) return false;
  const SaveOutcome outcome = quick ? quickSave() : saveAs();
  if (ui::ScriptFiles* files = scriptFiles()) {
    using R = ui::ScriptFiles::LibrarySave;
    files->setLibrarySaveResult(outcome == SaveOutcome::Written     ? R::Written
                                : outcome == SaveOutcome::Cancelled ? R::Cancelled
                                                                    : R::Failed);
  }
  return true;
}

// Besides asking for both texts, this guarantees that both boxes exist. itemBytes() uses them
// without a null check, so saveAs() and quickSave() must call this first.
bool LibraryFeature::boxesFilled() {
  if (titleBox_ && !titleBox_->text().isEmpty() && descriptionBox_ &&
      !descriptionBox_->toPlainText().isEmpty())
    return true;
  ui::message(ctx_.mainWindow(), ctx_.messageText(Message::Message1), messageTitle(), MsgIcon::Information);
  return false;
}

bool LibraryFeature::itemBytes(const QString& path, std::string& bytes) {
  ui::ScriptEditor& editor = ctx_.editor();
  editor.setCodePage(codePage());
  std::string title;
  return itemFileBytes(
      path, titleBox_->text(), descriptionBox_->toPlainText(),
      [&](std::string& script, int* line) {
        if (!editor.textChecked(script, line)) return false;
        if (script.size() >= 2) script.resize(script.size() - 2);  // no break after the last line
        return true;
      },
      ctx_.mainWindow(), title, bytes);
}

// Turns the three texts into the bytes of an item file, or reports the first obstacle and returns
// false. The script comes through a callback because its source differs: the editor in
// itemBytes(), the browser's box in browserSave(). The caller gets the encoded title as well,
// which browserSave() needs for the list.
bool LibraryFeature::itemFileBytes(const QString& path, const QString& titleText, const QString& descriptionText,
                                   const std::function<bool(std::string&, int*)>& scriptText,
                                   QWidget* messageParent, std::string& title, std::string& bytes) {
  const CodePage& page = codePage();
  std::string description, script;
  int line = 0;
  QString where;
  // The chain stops at the first text that fails, in the order title, description, script, so one
  // message names one place. An empty "where" means that all three were converted.
  if (!toPage(page, titleText, title, &line))
    where = text::kTitleBox;
  else if (!toPage(page, descriptionText, description, &line))
    where = QString(text::kDescriptionLine).arg(line);
  else if (!scriptText(script, &line))
    where = QString(text::kScriptLine).arg(line);
  if (!where.isEmpty()) {
    ui::message(messageParent,
                QString(text::kNotStored).arg(native(path), where, QString::fromLatin1(page.name())),
                messageTitle(), MsgIcon::Error);
    return false;
  }
  // Backslashes that the file would read back as a line break: refused, not changed.
  if (const int at = unstorableLine(description))
    where = QString(text::kDescriptionLine).arg(at);
  else if (const int at = unstorableLine(script))
    where = QString(text::kScriptLine).arg(at);
  if (!where.isEmpty()) {
    ui::message(messageParent, QString(text::kNotStoredBackslash).arg(native(path), where), messageTitle(),
                MsgIcon::Error);
    return false;
  }
  // Assigned only after every check has passed, so a refused text leaves the caller's bytes
  // unchanged.
  bytes = libraryFileBytes(title, description, script);
  return true;
}

bool LibraryFeature::writeItem(const QString& path, const std::string& bytes, QWidget* messageParent) {
  std::string error;
  if (writeFileAtomic(bytesOf(path), bytes, &error)) return true;
  ui::message(messageParent, QString(text::kCannotSave).arg(native(path)) + '\n' + textOf(error), messageTitle(),
              MsgIcon::Error);
  return false;
}

// Puts back the view noted before saving, since reopening the document may have moved it. saveAs()
// ends here after a cancelled or failed save too.
void LibraryFeature::afterSave(int topLine, int caret) {
  ui::ScriptEditor& editor = ctx_.editor();
  if (ui::BookmarkBar* marks = bookmarks()) marks->storeCurrent();
  editor.setTopLine(topLine);
  editor.setSelection(caret, caret);
}

LibraryFeature::SaveOutcome LibraryFeature::saveAs() {
  if (!boxesFilled()) return SaveOutcome::Failed;
  ui::ScriptEditor& editor = ctx_.editor();
  const int top = editor.topLine();
  const int caret = editor.selStart();

  QString folder = ctx_.workDir();
  // The program folder is not offered as a place for items; the user's library folder replaces it.
  // Any other work folder is used as it stands.
  if (samePath(folder, ctx_.programDir())) {
    // The user's own library folder (the program folder's when that is writable).
    folder = textOf(userLibrary());
    if (folder.isEmpty()) {
      ui::message(ctx_.mainWindow(), QString(text::kCannotCreate).arg(native(ctx_.dataDir() + "/Library")),
                  messageTitle(), MsgIcon::Error);
      return SaveOutcome::Failed;
    }
  }
  QString start = QDir(folder).filePath(QFileInfo(ctx_.document().path()).fileName());
  QString name;
  for (;;) {
    QString filter = text::kSaveDialogFilter;
    name = ui::FileDialogService::current().saveFile(ctx_.mainWindow(), text::kSaveDialogTitle, start,
                                                     text::kSaveDialogFilter, &filter);
    // Ends the loop on cancel, which gives an empty name, or when the name has an extension of any
    // kind. "Sum" becomes "Sum.klql"; if that file exists and the user declines to replace it, the
    // dialog opens again with "Sum.klql" proposed.
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty()) break;
    // The dialog's own overwrite question saw the name without the extension added here.
    name += QStringLiteral(".klql");
    if (!QFileInfo::exists(name) ||
        ui::message(ctx_.mainWindow(), QString(text::kReplace).arg(native(name)), messageTitle(),
                    MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
      break;
    start = name;
  }
  SaveOutcome outcome = SaveOutcome::Cancelled;
  std::string bytes;
  if (!name.isEmpty()) {
    // From here on a name was chosen, so whatever stops the save counts as a failure and not as
    // cancelled.
    outcome = SaveOutcome::Failed;
    if (itemBytes(name, bytes)) {
      ctx_.document().setSaving(true);
      ui::ScriptFiles* files = scriptFiles();
      // The backup copy is made before the write, while the file still holds its former contents.
      if (files && ctx_.settings().getBool(Setting::CopyFile)) files->copyToBackup(name);
      const bool written = writeItem(name, bytes, ctx_.mainWindow());
      ctx_.document().setSaving(false);
      if (written) {
        outcome = SaveOutcome::Written;
        editor.clearUndoHistory();
        setBoxesUnchanged();
        ctx_.setWorkDir(textOf(workDirOf(bytesOf(name))));
        // Either the saved file is opened afresh, or the document takes the new name in place. The
        // second branch then has to update the reopen list and its menu and enable quick save
        // itself.
        if (files && ctx_.settings().getBool(Setting::ReopenAtSaving)) {
          files->OpenDocument(name);
        } else {
          ctx_.document().set(name, ui::CurrentDocument::Kind::LibraryItem);
          if (files) {
            files->reopenList().add(bytesOf(name));
            files->refreshReopenMenu();
          }
          ctx_.commands().setEnabled(app::cmd::QuickSave, true);
        }
      }
    }
  }
  afterSave(top, caret);
  return outcome;
}

// Saves to the document's own path without a dialog, so neither the path nor the work folder
// changes. An untitled document fails at once, before boxesFilled() can show its message.
LibraryFeature::SaveOutcome LibraryFeature::quickSave() {
  const QString path = ctx_.document().path();
  if (ctx_.document().isUntitled() || !boxesFilled()) return SaveOutcome::Failed;
  ui::ScriptFiles* files = scriptFiles();
  if (files && ctx_.settings().getBool(Setting::CopyFile)) files->copyToBackup(path);
  ui::ScriptEditor& editor = ctx_.editor();
  const int top = editor.topLine();
  const int caret = editor.selStart();

  std::string bytes;
  SaveOutcome outcome = SaveOutcome::Failed;
  if (itemBytes(path, bytes)) {
    ctx_.document().setSaving(true);
    const bool written = writeItem(path, bytes, ctx_.mainWindow());
    ctx_.document().setSaving(false);
    if (written) {
      outcome = SaveOutcome::Written;
      // Opening the file afresh can move caret and scroll position, which is why both were noted
      // earlier and are restored below, after a failure as well.
      if (files && ctx_.settings().getBool(Setting::ReopenAtSaving)) files->OpenDocument(path);
      editor.clearUndoHistory();
      setBoxesUnchanged();
    }
  }
  editor.setSelection(caret, caret);
  editor.setTopLine(top);
  return outcome;
}

}  // namespace klq::library
