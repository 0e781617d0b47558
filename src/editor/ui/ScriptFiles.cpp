/*
 * Carries the document of the script editor between memory and disk, and keeps the reopen menu,
 * bookmarks and command states in step with it. Commands registered in attach() lead to
 * openDocument() for reading and SaveScriptFile() for writing, while library items may take over
 * either path. Both ends record a stamp of the file on disk. That stamp is compared before an
 * overwrite and when the main window is activated, so a change made by another program is noticed.
 * Saving also edits header lines, so the line shifts are collected and the view is moved to stay
 * on the same text.
 */
#include "platform/ui/QtText.h"
#include "editor/ui/ScriptFiles.h"

#include "host/ui/CommandTable.h"
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "editor/ui/BookmarkBar.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/LibraryItemDocuments.h"
#include "editor/ui/ScriptEditor.h"
#include "settings/InterfaceTexts.h"
#include "settings/SettingsStore.h"
#include "syntax/ReferenceDatabase.h"
#include "platform/DateText.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QTime>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace klq::ui {

namespace cmd = klq::app::cmd;
using klq::Setting;

namespace {
// Questions about a file changed on disk: keys of the language file's "Messages" and
// their English texts ("%s" is the path).
const char* const kOverwriteKey = "MessageChangedOnDisk";
const char* const kOverwriteText =
    "The file \"%s\" was changed on disk after it was opened or saved here. Do you want to "
    "overwrite it?";
const char* const kReloadKey = "MessageReloadChanged";
const char* const kReloadText =
    "The file \"%s\" was changed on disk. Do you want to reload it and lose the changes made here?";
}  // namespace

QString currentShortDate() { return textOf(klq::shortDateToday()); }
QString currentLongTime() { return QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat); }

// Sorts a failed write into two results, because SaveScriptFile() shows a different message for
// each. The write reports its error as text, so the cause is found by comparing that text with the
// system's wording for the disk errors.
ScriptFiles::WriteResult ScriptFiles::writeReplacing(const std::string& path, const std::string& bytes) {
  std::string dir = klq::dirName(path);
  // A bare file name such as "a.klq" has no folder part; it stands for the current folder, which
  // the check below needs by name.
  if (dir.empty()) dir = ".";
  // A missing folder is not created here, and a path that names a folder is refused before
  // anything is written.
  if (!klq::isDirectory(dir) || klq::isDirectory(path)) return WriteResult::CannotCreate;
  std::string error;
  errno = 0;
  if (klq::writeFileAtomic(path, bytes, &error)) return WriteResult::Ok;
  // The temporary file could be made but not filled: the disk is full or over quota.
  if (error == std::strerror(ENOSPC) || error == std::strerror(EDQUOT) || error == std::strerror(EIO))
    return WriteResult::ShortWrite;
  return WriteResult::CannotCreate;
}

ScriptFiles::ScriptFiles(klq::app::AppContext& ctx, BookmarkBar* bookmarks, QMenu* reopenMenu, QObject* parent)
    : QObject(parent),
      ctx_(ctx),
      editor_(&ctx.editor()),
      bookmarks_(bookmarks),
      reopenMenu_(reopenMenu),
      writer_(&ScriptFiles::writeReplacing) {
  // The filter sees the main window's activation, which starts the check of the file on disk.
  // Without a main window that check is never queued.
  if (QWidget* window = ctx.mainWindow()) window->installEventFilter(this);
}

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::File, 1, false, klq::app::cmd::NewCopy.name, nullptr, "Ctrl+Alt+N"},
    {klq::app::MenuId::File, 2, false, klq::app::cmd::Open.name, nullptr, "Ctrl+O"},
    {klq::app::MenuId::File, 3, false, klq::app::cmd::Save.name, nullptr, ""},
    {klq::app::MenuId::FileNew, 1, false, klq::app::cmd::NewScript.name, nullptr, ""},
    {klq::app::MenuId::Save, 1, false, klq::app::cmd::CreateBackup.name, nullptr, ""},
};
const klq::app::ToolButtonRow kRowButtons[] = {
    {1, "ToolButton37", klq::app::cmd::Open, "document-open", klq::app::ToolPicture::Open, false},
    {2, klq::app::cmd::QuickSave.name, klq::app::cmd::QuickSave, "document-save", klq::app::ToolPicture::Save, true, klq::app::MenuId::Save},
    {3, "ToolButton1", klq::app::cmd::NewScript, "document-new", klq::app::ToolPicture::NewScript, false},
};
// Ctrl+S runs QuickSave, not Save; the Save row of the menu has an empty key text.
const klq::app::WindowKeyRow kRowKeys[] = {
    {klq::app::cmd::QuickSave, Qt::CTRL | Qt::Key_S, false, klq::app::KeyRule::SaveEnabled},
};
// clang-format on
}  // namespace

klq::app::CommandRows ScriptFiles::commandRows() const { return {kRowEntries, kRowButtons, kRowKeys}; }

void ScriptFiles::attach(klq::app::CommandTable& commands) {
  commands.on(cmd::NewScript, [this] { NewScript(); });
  commands.on(cmd::Open, [this] { openCommand(); });
  commands.on(cmd::Save, [this] { saveCommand(); });
  commands.on(cmd::QuickSave, [this] { quickSave(); });
  commands.on(cmd::CreateBackup, [this] { createBackup(); });
  commands.on(cmd::NewCopy, [this] { newCopy(); });
  loadReopenList();
}

// Answers whether the window may close. An unchanged document closes without a question, "No"
// gives the changes up, and anything other than "Yes" or "No" keeps the window open.
bool ScriptFiles::queryClose() {
  if (!isChanged()) return true;
  switch (message(ctx_.mainWindow(), ctx_.messageText(klq::Message::Message6), messageTitle(), MsgIcon::Question,
                  MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
      // A save that did not happen (cancelled, failed) keeps the window open, so the
      // changes are not lost.
      return closeSave_ ? closeSave_() : saveCommand();
    // Unlike askToSaveChanges(), a cancelled file dialog counts as not saved here, because both
    // calls return true only after a real save.
    case MsgAnswer::No:
      return true;
    default:
      return false;
  }
}

void ScriptFiles::shutdown() { saveReopenList(); }

// Called before text is loaded and before it is turned into bytes, so both directions use the page
// set at that moment.
void ScriptFiles::applyCodePage() {
  // Read at each use: a page changed in the settings applies to the next load or save.
  editor_->setCodePage(ctx_.codePage());
}

bool ScriptFiles::readBool(klq::Setting id, bool fallback) const {
  return ctx_.settings().getBool(id, fallback);
}

bool ScriptFiles::isChanged() {
  // A library item's title and description count as the script does.
  auto* items = libraryItems_;
  // An undo step is the mark of a changed script. That is why both save commands clear the undo
  // history after a successful write: otherwise the saved document would still count as changed.
  return editor_->canUndo() || (items && items->libraryItemChanged());
}

QString ScriptFiles::currentPath() const { return ctx_.document().path(); }
bool ScriptFiles::isUntitled() const { return ctx_.document().isUntitled(); }
QString ScriptFiles::messageTitle() const { return ctx_.caption(); }
void ScriptFiles::setPath(const QString& path) {
  ctx_.document().set(path, CurrentDocument::Kind::Script);
}

// --- the file on disk ----------------------------------------------------------------------

ScriptFiles::DiskStamp ScriptFiles::diskStamp(const QString& path) {
  // A failed stat() gives a default stamp with exists == false, so a missing file and an
  // unreadable path look the same to the callers.
  struct stat st {};
  if (::stat(bytesOf(path).c_str(), &st) != 0) return {};
  // Seconds and nanoseconds are joined into one number: 5 s and 20 ns give 5000000020. Device and
  // inode are kept too, so another file put under the same name can be told apart even when size
  // and time agree.
  return {true, static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
          static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// Starts a new baseline. An earlier refusal to reload is forgotten, since it referred to a change
// relative to the old stamp.
void ScriptFiles::noteDiskStamp(const QString& path, const DiskStamp& stamp) {
  stampPath_ = path;
  stamp_ = stamp;
  declined_ = {};
}

bool ScriptFiles::mayOverwrite(const QString& path) {
  // Only the file the document was last read from or written to has a baseline to compare. A
  // different name picked in the save dialog passes here.
  if (path != stampPath_ || !stamp_.exists) return true;
  const DiskStamp now = diskStamp(path);
  // A file removed meanwhile loses nothing by being written again.
  if (!now.exists || now == stamp_) return true;
  QString text = ctx_.text("Messages", kOverwriteKey, kOverwriteText);
  text.replace(text.indexOf(QLatin1String("%s")), 2, QDir::toNativeSeparators(path));
  return message(ctx_.mainWindow(), text, messageTitle(), MsgIcon::Warning, MsgButtons::OkCancel) ==
         MsgAnswer::Ok;
}

// Activations that arrive while a check is waiting are folded into that one by checkQueued_. The
// event itself is passed on, so the window still handles it as usual.
bool ScriptFiles::eventFilter(QObject* watched, QEvent* event) {
  // Checked once the activation is over: a question asked inside it would come back here.
  if (event->type() == QEvent::WindowActivate && watched == ctx_.mainWindow() && !checkQueued_) {
    checkQueued_ = true;
    // A zero delay runs the check from the event loop after the current event. With this object as
    // context, the call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
      // Cleared before the check, so an activation caused by the question box closing can queue
      // another one; declined_ then keeps that check from asking again.
      checkQueued_ = false;
      checkDiskChange();
    });
  }
  return QObject::eventFilter(watched, event);
}

void ScriptFiles::checkDiskChange() {
  // Not while a file command or another window's question is under way.
  if (busy_ || QApplication::activeModalWidget() || isUntitled()) return;
  const QString path = currentPath();
  // An untracked document, or one whose file did not exist when the stamp was noted, has nothing
  // to compare with.
  if (path != stampPath_ || !stamp_.exists) return;
  const DiskStamp now = diskStamp(path);
  // A deleted file is left alone, so the editor keeps the text. A stamp equal to declined_ was
  // already refused; a further write to the file gives a different stamp and is asked about again.
  if (!now.exists || now == stamp_ || now == declined_) return;
  if (editor_->canUndo()) {
    QString text = ctx_.text("Messages", kReloadKey, kReloadText);
    text.replace(text.indexOf(QLatin1String("%s")), 2, QDir::toNativeSeparators(path));
    // The question box runs its own event loop and returns focus to the window, so checks are held
    // off while it is open.
    busy_ = true;
    const MsgAnswer answer =
        message(ctx_.mainWindow(), text, messageTitle(), MsgIcon::Question, MsgButtons::YesNo);
    busy_ = false;
    if (answer != MsgAnswer::Yes) {
      declined_ = now;  // asked once for this change; a save still asks before writing
      return;
    }
    // Events ran while the question was open, so the document may be another one by now; its text
    // must not be replaced by this file.
    if (currentPath() != path) return;
  }
  // Taken before loading, so that a successful reload leaves the caret and scroll position where
  // the user had them.
  const ScriptEditor::View view = editor_->view();
  if (OpenDocument(path)) editor_->setView(view);
}

// --- reopen list ---------------------------------------------------------------------

void ScriptFiles::loadReopenList() {
  reopen_.load(ctx_.settings());
  refreshReopenMenu();
}

void ScriptFiles::saveReopenList() {
  // The list is written only when the settings key could be opened; otherwise the stored list
  // stays as it is.
  if (ctx_.settings().openKey(klq::SettingsKey::Settings)) reopen_.save(ctx_.settings());
}

void ScriptFiles::refreshReopenMenu() {
  // The menu is optional, and the list itself is kept without it.
  if (!reopenMenu_) return;
  // Rebuilt from scratch at each change, so the menu has the entries and the order of the list.
  // Each action holds its own copy of the path and does not depend on the list afterwards.
  reopenMenu_->clear();
  for (const std::string& e : reopen_.entries()) {
    const QString path = textOf(e);
    QAction* a = reopenMenu_->addAction(path);
    connect(a, &QAction::triggered, this, [this, path] { reopenEntry(path); });
  }
}

// --- the question ----------------------------------------------------------------------

bool ScriptFiles::askToSaveChanges() {
  if (!isChanged()) return true;
  switch (message(ctx_.mainWindow(), ctx_.messageText(klq::Message::Message6), messageTitle(), MsgIcon::Question,
                  MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
      // A cancelled dialog goes on as the user chose; a save that failed does not, or
      // the changes it could not keep would be thrown away.
      saveCommand();
      // The return value of saveCommand() cannot be used, as it is false for a cancelled dialog
      // too. saveFailed_ is set only when a target was chosen or needed but not written, so a
      // cancel goes on and a failure stops.
      return !saveFailed_;
    case MsgAnswer::No:
      return true;
    default:
      return false;
  }
}

// --- new, open, reopen ----------------------------------------------------------------

void ScriptFiles::NewScript() {
  if (!askToSaveChanges()) return;
  // Must come before loadLines(), so the new document starts with the page of the settings.
  applyCodePage();
  const bool begin = readBool(Setting::BegInstrIns, true);
  if (begin) {
    // The script starts with the begin word of the database and an empty second line, where the
    // caret is put ready for typing.
    editor_->loadLines({ctx_.database().beginWord, ""});
    editor_->setCaret(2, 1);
  } else {
    editor_->loadLines({});
  }
  ctx_.document().setUntitled();
  // An empty path with a default stamp switches the disk checks off: exists is false, so neither
  // mayOverwrite() nor checkDiskChange() compares anything.
  noteDiskStamp(QString(), {});
  if (bookmarks_) bookmarks_->clear();
  // Quick save needs a path; it is enabled again once a document is opened or saved through the
  // dialog.
  ctx_.commands().setEnabled(cmd::QuickSave, false);
  emit documentChanged();
}

void ScriptFiles::openCommand() {
  // Asked before the file dialog appears, so cancelling the dialog afterwards leaves the document
  // in place, saved or not.
  if (!askToSaveChanges()) return;
  const QString path = FileDialogService::current().openFile(
      ctx_.mainWindow(), QStringLiteral("Open KLQ Script or KLQ Scripts Library"), ctx_.workDir(),
      QStringLiteral("*.KLQ, *.KLQL, *.TXT (*.KLQ *.KLQL *.TXT *.klq *.klql *.txt)"));
  if (path.isEmpty()) return;
  openAndInform(path);
}

void ScriptFiles::openAndInform(const QString& path) {
  if (OpenDocument(path) && readBool(Setting::AutoInformAboutScript, false))
    ctx_.commands().run(cmd::DocumentInformation);
}

bool ScriptFiles::OpenDocument(const QString& given) { return openDocument(given, nullptr); }

// Loads a document in two phases: until the content is in hand a failure returns with the editor
// untouched, and after that the path, stamp, work folder, reopen list and bookmarks are all
// brought to the new file. `written` may be null; otherwise it must stay alive until the call
// returns.
bool ScriptFiles::openDocument(const QString& given, const std::string* written) {
  // Relative names would be stored as given and mean another file from another folder.
  const QString path = given.isEmpty() ? given : QDir::cleanPath(QFileInfo(given).absoluteFilePath());
  // The copy is made at opening, so "~" holds the content from before any edits of this session.
  if (readBool(Setting::CopyFile, false)) copyToBackup(path);
  // Taken before the file is read: a change made while it is read shows as a change.
  const DiskStamp stamp = diskStamp(path);
  auto* items = libraryItems_;
  // When the library does not take the item, openLibraryItem() returns false and the path is read
  // as an ordinary script below.
  if (klq::isLibraryItemPath(bytesOf(path)) && items && items->openLibraryItem(path)) {
    // The library branch loaded it.
  } else {
    std::string error;
    // What was just written there, as long as nobody changed the file since; no zero
    // byte, so it reads back as a script.
    const bool asWritten = written && path == stampPath_ && stamp.exists && stamp == stamp_ &&
                           written->size() == static_cast<std::size_t>(stamp.size) &&
                           written->find('\0') == std::string::npos;
    // Not a script (a binary, a UTF-16 text, no regular file): refused, nothing changes.
    std::optional<std::string> read;
    if (!asWritten) read = klq::readScriptFile(bytesOf(path), &error);
    // Only a view is held, into either *written or `read`; both live past the load below, so no
    // second copy of the text is made.
    const std::optional<std::string_view> bytes =
        asWritten ? std::optional<std::string_view>(*written)
                  : read ? std::optional<std::string_view>(*read) : std::nullopt;
    if (!bytes) {
      QString text = QStringLiteral("Cannot open file \"%1\". %2.").arg(QDir::toNativeSeparators(path), textOf(error));
      if (error == klq::kHoldsZeroBytes) {
        text = ctx_.text("Files", "NotAScript",
                         "Cannot open file \"%s\": it holds zero bytes, and a binary or UTF-16 file is not a script.");
        if (const int at = text.indexOf("%s"); at >= 0) text.replace(at, 2, QDir::toNativeSeparators(path));
      }
      message(ctx_.mainWindow(), text, messageTitle(), MsgIcon::Error);
      return false;
    }
    // Follows the last early return, so a refused file does not change the editor's page either.
    applyCodePage();
    if (asWritten) editor_->reloadText(*bytes);
    else editor_->loadText(*bytes);
    setPath(path);
  }
  // Shared by the library branch and the script branch. The stamp is the one taken before reading,
  // not a fresh one, which would hide a change made during the read.
  noteDiskStamp(path, stamp);
  ctx_.setWorkDir(textOf(klq::workDirOf(bytesOf(path))));
  reopen_.add(bytesOf(path));
  refreshReopenMenu();
  if (bookmarks_) bookmarks_->load(path);
  ctx_.commands().setEnabled(cmd::QuickSave, true);
  emit documentChanged();
  return true;
}

void ScriptFiles::reopenEntry(const QString& path) {
  if (!askToSaveChanges()) return;
  // Anything but an existing regular file, a folder included, is reported and dropped from the
  // list, so the dead entry is not offered again.
  if (QFileInfo(path).isFile()) {
    openAndInform(path);
    return;
  }
  message(ctx_.mainWindow(), ctx_.messageText(klq::Message::Message3, {path}), messageTitle(), MsgIcon::Warning);
  reopen_.remove(bytesOf(path));
  refreshReopenMenu();
}

// --- saving ----------------------------------------------------------------------------

void ScriptFiles::copyToBackup(const QString& path) {
  // Backups never report: a missing original simply has nothing to copy.
  const auto bytes = klq::readFile(bytesOf(path));
  // "a.klq" is copied to "a.klq~", next to the original. An unreadable original leaves an older
  // copy untouched.
  if (bytes) klq::writeFileAtomic(bytesOf(path) + "~", *bytes);
}

void ScriptFiles::createBackup() {
  if (!isUntitled()) copyToBackup(currentPath());
}

// Runs in three steps: the library may save the item itself, else a folder and name are chosen,
// then the file is written. False covers both a cancel and a failure; saveFailed_ tells
// askToSaveChanges() which of them it was.
bool ScriptFiles::saveCommand() {
  saveFailed_ = false;
  // Reset before the library is called, so a result from an earlier save cannot leak into this
  // one. If the library reports nothing, the save counts as written.
  librarySave_ = LibrarySave::Written;
  auto* items = libraryItems_;
  if (ctx_.document().isLibraryItem() && items && items->saveLibraryItem(false)) {
    // A cancelled library save leaves saveFailed_ false, just as a cancelled script dialog does.
    saveFailed_ = librarySave_ == LibrarySave::Failed;
    if (librarySave_ == LibrarySave::Written) noteDiskStamp(currentPath(), diskStamp(currentPath()));
    return librarySave_ == LibrarySave::Written;
  }
  // Remembered before the save, because the header update inserts or deletes lines and moves the
  // caret.
  const ScriptEditor::View view = editor_->view();

  QString folder = ctx_.workDir();
  // Absolute paths are compared, so a relative spelling of the program folder is recognised as
  // well.
  if (QDir(folder).absolutePath() == QDir(ctx_.programDir()).absolutePath()) {
    // The user's data folder when the program folder is not writable (installed).
    folder = ctx_.dataDir() + QStringLiteral("/Scripts");
    if (!QDir().mkpath(folder)) {
      message(ctx_.mainWindow(),
              QStringLiteral("Cannot create \"") + QDir::toNativeSeparators(folder) +
                  QStringLiteral("\" directory."),
              messageTitle(), MsgIcon::Error);
      // No dialog was shown, yet this counts as a failure: the changes are unsaved, and a caller
      // must not go on to replace them.
      saveFailed_ = true;
      return false;
    }
  }
  QString start = QDir(folder).filePath(QFileInfo(currentPath()).fileName());
  QString filter = QStringLiteral("KLQ Script (*.KLQ *.klq)");
  QString name;
  // Ends on a cancel, on a name that has an extension, or on an extended name that is free or
  // accepted for replacement. "demo" with the text filter becomes "demo.txt"; if that exists and
  // the user refuses, the dialog opens again with "demo.txt" as its suggestion.
  for (;;) {
    name = FileDialogService::current().saveFile(
        ctx_.mainWindow(), QStringLiteral("Save KLQ Script"), start,
        QStringLiteral("KLQ Script (*.KLQ *.klq);;Text (*.TXT *.txt)"), &filter);
    if (name.isEmpty()) break;
    name = QFileInfo(name).absoluteFilePath();
    if (!QFileInfo(name).suffix().isEmpty()) break;
    // The dialog's own overwrite question saw the name without the extension added here.
    name += filter.startsWith(QLatin1String("Text")) ? QStringLiteral(".txt") : QStringLiteral(".klq");
    if (!QFileInfo::exists(name) ||
        message(ctx_.mainWindow(),
                QStringLiteral("\"%1\" already exists. Do you want to replace it?")
                    .arg(QDir::toNativeSeparators(name)),
                messageTitle(), MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
      break;
    start = name;
  }

  bool saved = false;
  std::vector<std::pair<int, int>> shifts;
  if (!name.isEmpty() && !mayOverwrite(name)) {
    saveFailed_ = true;  // not written: a changed-document question must not go on
  } else if (!name.isEmpty()) {
    // Has to run before the write, while the file still holds its previous content.
    if (readBool(Setting::CopyFile, false)) copyToBackup(name);
    busy_ = true;
    // applyHeaderChange() records its inserted and deleted lines here while the save runs. The
    // pointer refers to a local vector, so it is set back to null before this method returns.
    lineShifts_ = &shifts;
    saved = SaveScriptFile(name);
    // Only a quick save reloads the written bytes, so they are released at once here.
    written_ = std::string();
    lineShifts_ = nullptr;
    busy_ = false;
    saveFailed_ = !saved;
    if (saved) {
      editor_->clearUndoHistory();
      ctx_.commands().setEnabled(cmd::QuickSave, true);
      reopen_.add(bytesOf(name));
      refreshReopenMenu();
    }
  }
  if (bookmarks_) bookmarks_->storeCurrent();
  // Also runs after a cancel or a failure. If no lines were recorded the old view is restored as
  // it was; after a failed write the header edits are still in the editor and their shifts still
  // count.
  editor_->setView(shiftedView(view, shifts));
  return saved;
}

bool ScriptFiles::quickSave() {
  // An untitled document has no path to write to, and no dialog is offered here.
  if (isUntitled()) return false;
  librarySave_ = LibrarySave::Written;
  auto* items = libraryItems_;
  const QString path = currentPath();
  // Comes before the library branch, so a library item changed on disk is asked about as well.
  if (!mayOverwrite(path)) return false;
  if (ctx_.document().isLibraryItem() && items && items->saveLibraryItem(true)) {
    // The library did the writing, so the new stamp is noted here; otherwise the next activation
    // would take that write for a foreign change.
    if (librarySave_ == LibrarySave::Written) noteDiskStamp(path, diskStamp(path));
    return librarySave_ == LibrarySave::Written;
  }
  if (readBool(Setting::CopyFile, false)) copyToBackup(path);
  const ScriptEditor::View view = editor_->view();
  std::vector<std::pair<int, int>> shifts;
  // Stays set over the write and the reload, since both can let events run and an activation check
  // in between would look at a half-finished state.
  busy_ = true;
  lineShifts_ = &shifts;
  const bool saved = SaveScriptFile(path);
  lineShifts_ = nullptr;
  // Reloading after a failed write would put the old file's text over the edits.
  if (saved && readBool(Setting::ReopenAtSaving, true)) openDocument(path, &written_);
  written_ = std::string();
  busy_ = false;
  if (saved) editor_->clearUndoHistory();
  editor_->setView(shiftedView(view, shifts));
  return saved;
}

ScriptEditor::View ScriptFiles::shiftedView(ScriptEditor::View view,
                                             const std::vector<std::pair<int, int>>& shifts) {
  for (const auto& [line, delta] : shifts) {
    for (int* n : {&view.anchor.line, &view.caret.line, &view.topLine}) {
      if (delta > 0 && *n >= line) ++*n;          // a line inserted at or above it
      else if (delta < 0 && *n > line) --*n;      // a line deleted above it
    }
  }
  return view;
}

// The change is worked out first from the header source, the caret line and the bookmark lines,
// then carried out in the editor by applyHeaderChange().
void ScriptFiles::SetScriptHeaderValue(const std::string& key, const std::string& value) {
  applyHeaderChange(klq::SetScriptHeaderValue(editor_->headerSource(), key, value, editor_->caretLine(),
                                              bookmarks_ ? bookmarks_->lines() : std::vector<int>{}));
}

void ScriptFiles::applyHeaderChange(const klq::HeaderChange& change) {
  // Nothing to edit means no empty undo step, which would make the document count as changed.
  if (change.edits.empty()) return;
  const int caretColumn = editor_->caretColumn();
  editor_->beginCompoundEdit();
  // The edits must run in the given order, as an insert or delete renumbers the lines below it for
  // those that follow.
  for (const auto& e : change.edits) {
    switch (e.kind) {
      case klq::LineEdit::Insert: editor_->insertLine(e.line, e.text); break;
      case klq::LineEdit::Replace: editor_->replaceLine(e.line, e.text); break;
      case klq::LineEdit::Delete: editor_->deleteLine(e.line); break;
    }
    // Set only while a save runs; a replaced line moves nothing and is not recorded.
    if (lineShifts_ && e.kind != klq::LineEdit::Replace)
      lineShifts_->emplace_back(e.line, e.kind == klq::LineEdit::Insert ? 1 : -1);
  }
  editor_->endCompoundEdit();
  // The caret line comes from the change, already adjusted for the edits, while the column is the
  // one read before them.
  editor_->setCaret(change.caretLine, caretColumn);
  if (bookmarks_) bookmarks_->setLines(change.bookmarkLines);
}

// Brings the header lines up to date in the editor itself, so the text on screen and the saved
// text agree. The page must be applied first, because the header texts are built for it.
void ScriptFiles::updateHeaderLines() {
  const klq::CodePage& page = editor_->codePage();
  klq::SaveHeaders headers;
  if (ctx_.settings().writePoweredBy()) headers.poweredBy = klq::headerText(page, bytesOf(ctx_.caption()));
  headers.date = klq::headerText(page, klq::shortDateToday());
  applyHeaderChange(klq::saveHeaderChange(editor_->headerSource(), headers, editor_->caretLine(),
                                          bookmarks_ ? bookmarks_->lines() : std::vector<int>{}));
}

std::string ScriptFiles::convertWithProgress(std::string_view text) {
  klq::app::Progress& progress = ctx_.progress();
  // The range is capped at INT32_MAX because the progress takes an int; a text of 996 bytes gives
  // a range of 1000.
  progress.begin(QStringLiteral("Converting text in KLQ format..."), int(std::min<size_t>(text.size() + 4, INT32_MAX)));
  const std::string out = klq::ConvertToKlqText(text, [&progress](int stage, size_t position) {
    // Position 0 marks the start of a stage and changes the caption: stage 1 uses steps[0], stage
    // 3 uses steps[2], and other stages leave the caption alone. Later positions only move the
    // bar.
    if (position == 0) {
      static const char* const steps[] = {"Deleting \"\\r\"...", "Deleting \"\\t\"...",
                                          "Deleting the superfluous spaces ..."};
      if (stage >= 1 && stage <= 3) progress.step(QString::fromLatin1(steps[stage - 1]));
    } else {
      progress.position(int(std::min<size_t>(position, INT32_MAX)));
    }
  });
  progress.end();
  return out;
}

// Prepares the header, checks and converts the text, writes it, and only then moves the document
// to the new path. Each way out clears the saving mark, and does so before a message is shown. The
// header edits stay in the editor even when the write fails.
bool ScriptFiles::SaveScriptFile(const QString& path) {
  ctx_.document().setSaving(true);
  QCoreApplication::processEvents();

  applyCodePage();
  updateHeaderLines();

  // A copy: the please-wait window of the conversion lets events run, which may change
  // the editor's text.
  std::string text;
  int badLine = 0;
  // Checked before the writer runs, so a character that cannot be stored leaves the file on disk
  // as it was. badLine is filled in for the message.
  if (!editor_->textChecked(text, &badLine)) {
    ctx_.document().setSaving(false);
    message(ctx_.mainWindow(),
            QStringLiteral("The file \"%1\" was not saved: line %2 holds a character that the code page "
                           "%3 cannot store.")
                .arg(QDir::toNativeSeparators(path))
                .arg(badLine)
                .arg(QString::fromLatin1(editor_->codePage().name())),
            messageTitle(), MsgIcon::Error);
    return false;
  }
  // For a text form path the text is written as it stands; other paths get the KLQ conversion.
  // `text` may have been moved from and is not used after this.
  std::string bytes = klq::isTextFormPath(bytesOf(path)) ? std::move(text) : convertWithProgress(text);

  switch (writer_(bytesOf(path), bytes)) {
    case WriteResult::Ok:
      // Noted right after the write, so the program's own save is not taken for a change from
      // outside. openDocument() also needs this stamp to accept the written bytes in place of a
      // read.
      noteDiskStamp(path, diskStamp(path));
      break;
    case WriteResult::CannotCreate:
      ctx_.document().setSaving(false);
      message(ctx_.mainWindow(), ctx_.messageText(klq::Message::Message5, {QDir::toNativeSeparators(path)}), messageTitle(),
              MsgIcon::Error);
      return false;
    case WriteResult::ShortWrite:
      ctx_.document().setSaving(false);
      message(ctx_.mainWindow(),
              QStringLiteral("Error writing to the file (%1/%2); file: \"Unit01\", line: 882.")
                  .arg(bytes.size())
                  .arg(0),
              messageTitle(), MsgIcon::Warning);
      return false;
  }
  ctx_.document().setSaving(false);
  // Kept for the reload in quickSave(); both callers in this class empty it afterwards.
  written_ = std::move(bytes);
  // Reached only after a successful write, so a failed save under a new name leaves the document
  // on its old path.
  setPath(path);
  emit documentChanged();
  if (bookmarks_) bookmarks_->store(path);
  return true;
}

void ScriptFiles::newCopy() {
  // Starts the program again without arguments, as a separate process that keeps running when this
  // one ends.
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

}  // namespace klq::ui
