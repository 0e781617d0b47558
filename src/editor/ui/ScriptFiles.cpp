#include "editor/ui/ScriptFiles.h"

#include "editor/CodePage.h"
#include "editor/EditorSettings.h"
#include "editor/KlqFile.h"
#include "editor/ui/BookmarkBar.h"
#include "editor/ui/EditorHost.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QTime>

#include <cerrno>
#include <cstring>

namespace klq::ui {

namespace es = klq::editor_settings;

namespace {
std::string s(const QString& q) { return q.toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }
const QString kUntitled = QStringLiteral("Untitled");
}  // namespace

QString currentShortDate() { return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat); }
QString currentLongTime() { return QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat); }

ScriptFiles::WriteResult ScriptFiles::writeReplacing(const std::string& path, const std::string& bytes) {
  std::string dir = klq::dirName(path);
  if (dir.empty()) dir = ".";
  if (!klq::isDirectory(dir) || klq::isDirectory(path)) return WriteResult::CannotCreate;
  std::string error;
  errno = 0;
  if (klq::writeFileAtomic(path, bytes, &error)) return WriteResult::Ok;
  // The temporary file could be made but not filled: the disk is full or over quota.
  if (error == std::strerror(ENOSPC) || error == std::strerror(EDQUOT) || error == std::strerror(EIO))
    return WriteResult::ShortWrite;
  return WriteResult::CannotCreate;
}

ScriptFiles::ScriptFiles(ScriptEditor* editor, EditorHost* host, BookmarkBar* bookmarks,
                         QMenu* reopenMenu, QObject* parent)
    : QObject(parent), editor_(editor), host_(host), bookmarks_(bookmarks), reopenMenu_(reopenMenu),
      writer_(&ScriptFiles::writeReplacing) {}

void ScriptFiles::applyCodePage() {
  // Read at each use: a page changed in the settings applies to the next load or save.
  const auto name = host_->registry().readString(es::kSettingsKey, es::kCodePage);
  editor_->setCodePage(klq::CodePage::byNameOrStandard(name.value_or(std::string())));
}

bool ScriptFiles::readBool(const char* name, bool fallback) const {
  return host_->registry().readBool(es::kSettingsKey, name).value_or(fallback);
}

QString ScriptFiles::currentPath() const { return host_->statusPanel(8); }
bool ScriptFiles::isUntitled() const {
  const QString p = currentPath();
  return p.isEmpty() || p == kUntitled;
}
QString ScriptFiles::messageTitle() const { return host_->caption(); }
QString ScriptFiles::formatted(int number, const QString& arg) const {
  QString t = host_->messageText(number);
  const int at = t.indexOf(QLatin1String("%s"));
  if (at >= 0) t.replace(at, 2, arg);
  return t;
}

// --- reopen list ---------------------------------------------------------------------

void ScriptFiles::loadReopenList() {
  reopen_.load(host_->registry(), es::kSettingsKey);
  refreshReopenMenu();
}

void ScriptFiles::saveReopenList() { reopen_.save(host_->registry(), es::kSettingsKey); }

void ScriptFiles::refreshReopenMenu() {
  if (!reopenMenu_) return;
  reopenMenu_->clear();
  for (const std::string& e : reopen_.entries()) {
    const QString path = q(e);
    QAction* a = reopenMenu_->addAction(path);
    connect(a, &QAction::triggered, this, [this, path] { reopenEntry(path); });
  }
}

// --- the question ----------------------------------------------------------------------

bool ScriptFiles::askToSaveChanges() {
  if (!editor_->canUndo()) return true;
  switch (message(host_->hostWindow(), host_->messageText(6), messageTitle(), MsgIcon::Question,
                  MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
      // A cancelled dialog goes on as the user chose; a save that failed does not, or
      // the changes it could not keep would be thrown away.
      saveCommand();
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
  applyCodePage();
  const bool begin = host_->registry().readBool(es::kSettingsKey, es::kBegInstrIns).value_or(true);
  if (begin) {
    std::string word;
    editor_->codePage().fromUtf8(s(host_->beginWord()), word);
    editor_->loadLines({word, ""});
    editor_->setCaret(2, 1);
  } else {
    editor_->loadLines({});
  }
  host_->setStatusPanel(8, kUntitled);
  host_->setLibraryItemPanelShown(false);
  if (bookmarks_) bookmarks_->clear();
  host_->setCommandEnabled(QStringLiteral("ToolButton26"), false);
  host_->setCommandEnabled(QStringLiteral("ToolButton5"), false);
  host_->setCommandEnabled(QStringLiteral("ToolButton10"), false);
  host_->setApplicationTitle(host_->caption());
  emit documentChanged();
}

void ScriptFiles::openCommand() {
  if (!askToSaveChanges()) return;
  const QString path = FileDialogService::current().openFile(
      host_->hostWindow(), QStringLiteral("Open KLQ Script or KLQ Scripts Library"), host_->workDir(),
      QStringLiteral("*.KLQ, *.KLQL, *.TXT (*.KLQ *.KLQL *.TXT *.klq *.klql *.txt)"));
  if (path.isEmpty()) return;
  if (OpenDocument(path) && readBool(es::kAutoInform, false)) host_->showDocumentInformation();
}

bool ScriptFiles::OpenDocument(const QString& path) {
  if (readBool(es::kCopyFile, false)) copyToBackup(path);
  if (klq::isLibraryItemPath(s(path)) && host_->openLibraryItem(path)) {
    // The library branch loaded it.
  } else {
    std::string error;
    // Not a script (a binary, a UTF-16 text, no regular file): refused, nothing changes.
    const auto bytes = klq::readScriptFile(s(path), &error);
    if (!bytes) {
      message(host_->hostWindow(),
              QStringLiteral("Cannot open file \"%1\". %2.").arg(QDir::toNativeSeparators(path), q(error)),
              messageTitle(), MsgIcon::Error);
      return false;
    }
    host_->setLibraryItemPanelShown(false);
    applyCodePage();
    editor_->loadLines(klq::splitLines(*bytes));
  }
  host_->setStatusPanel(8, path);
  host_->setWorkDir(q(klq::workDirOf(s(path))));
  reopen_.add(s(path));
  refreshReopenMenu();
  if (bookmarks_) bookmarks_->load(path);
  host_->setCommandEnabled(QStringLiteral("ToolButton26"), true);
  host_->setApplicationTitle(path);
  emit documentChanged();
  return true;
}

void ScriptFiles::reopenEntry(const QString& path) {
  if (!askToSaveChanges()) return;
  if (QFileInfo(path).isFile()) {
    if (OpenDocument(path) && readBool(es::kAutoInform, false)) host_->showDocumentInformation();
    return;
  }
  message(host_->hostWindow(), formatted(3, path), messageTitle(), MsgIcon::Warning);
  reopen_.remove(s(path));
  refreshReopenMenu();
}

// --- saving ----------------------------------------------------------------------------

void ScriptFiles::copyToBackup(const QString& path) {
  // Backups never report: a missing original simply has nothing to copy.
  const auto bytes = klq::readFile(s(path));
  if (bytes) klq::writeFileAtomic(s(path) + "~", *bytes);
}

void ScriptFiles::createBackup() {
  if (!isUntitled()) copyToBackup(currentPath());
}

bool ScriptFiles::saveCommand() {
  saveFailed_ = false;
  if (host_->libraryItemShown() && host_->saveLibraryItem(false)) return true;
  const int top = editor_->topLine();
  const int caret = editor_->selStart();

  QString folder = host_->workDir();
  if (QDir(folder).absolutePath() == QDir(host_->programDir()).absolutePath()) {
    // The user's data folder when the program folder is not writable (installed).
    folder = q(klq::writableDataDir(s(host_->programDir()))) + QStringLiteral("/Scripts");
    if (!QDir().mkpath(folder)) {
      message(host_->hostWindow(),
              QStringLiteral("Cannot create \"") + QDir::toNativeSeparators(folder) +
                  QStringLiteral("\" directory."),
              messageTitle(), MsgIcon::Error);
      saveFailed_ = true;
      return false;
    }
  }
  const QString start = QDir(folder).filePath(QFileInfo(currentPath()).fileName());
  QString filter = QStringLiteral("KLQ Script (*.KLQ *.klq)");
  QString name = FileDialogService::current().saveFile(
      host_->hostWindow(), QStringLiteral("Save KLQ Script"), start,
      QStringLiteral("KLQ Script (*.KLQ *.klq);;Text (*.TXT *.txt)"), &filter);

  bool saved = false;
  if (!name.isEmpty()) {
    if (QFileInfo(name).suffix().isEmpty())
      name += filter.startsWith(QLatin1String("Text")) ? QStringLiteral(".txt") : QStringLiteral(".klq");
    if (readBool(es::kCopyFile, false)) copyToBackup(name);
    saved = SaveScriptFile(name);
    saveFailed_ = !saved;
    if (saved) {
      editor_->clearUndoHistory();
      host_->setCommandEnabled(QStringLiteral("ToolButton26"), true);
      reopen_.add(s(name));
      refreshReopenMenu();
    }
  }
  host_->setCommandEnabled(QStringLiteral("ToolButton5"), editor_->canUndo());
  host_->setCommandEnabled(QStringLiteral("ToolButton10"), editor_->canRedo());
  if (bookmarks_) bookmarks_->storeCurrent();
  editor_->setTopLine(top);
  editor_->setSelection(caret, caret);
  return saved;
}

bool ScriptFiles::quickSave() {
  if (isUntitled()) return false;
  if (host_->libraryItemShown() && host_->saveLibraryItem(true)) return true;
  const QString path = currentPath();
  if (readBool(es::kCopyFile, false)) copyToBackup(path);
  const int top = editor_->topLine();
  const int caret = editor_->selStart();
  const bool saved = SaveScriptFile(path);
  // Reloading after a failed write would put the old file's text over the edits.
  if (saved && readBool(es::kReopenAtSaving, true)) OpenDocument(path);
  if (saved) {
    editor_->clearUndoHistory();
    host_->setCommandEnabled(QStringLiteral("ToolButton5"), false);
    host_->setCommandEnabled(QStringLiteral("ToolButton10"), false);
  }
  editor_->setSelection(caret, caret);
  editor_->setTopLine(top);
  return saved;
}

void ScriptFiles::SetScriptHeaderValue(const std::string& key, const std::string& value) {
  const std::vector<std::string> lines = editor_->lines();
  const int caretLine = editor_->caretLine();
  const int caretColumn = editor_->caretColumn();
  const klq::HeaderChange change = klq::SetScriptHeaderValue(
      lines, key, value, caretLine, bookmarks_ ? bookmarks_->lines() : std::vector<int>{});
  if (change.edits.empty()) return;
  editor_->beginCompoundEdit();
  for (const auto& e : change.edits) {
    switch (e.kind) {
      case klq::LineEdit::Insert: editor_->insertLine(e.line, e.text); break;
      case klq::LineEdit::Replace: editor_->replaceLine(e.line, e.text); break;
      case klq::LineEdit::Delete: editor_->deleteLine(e.line); break;
    }
  }
  editor_->endCompoundEdit();
  editor_->setCaret(change.caretLine, caretColumn);
  if (bookmarks_) bookmarks_->setLines(change.bookmarkLines);
}

void ScriptFiles::updateHeaderLines() {
  klq::Registry& reg = host_->registry();
  if (reg.keyExists(es::kMakerKey) && reg.readBool(es::kMakerKey, es::kWritePoweredBy).value_or(true)) {
    std::string caption;
    if (!editor_->codePage().fromUtf8(s(host_->caption()), caption)) caption = s(host_->caption());
    SetScriptHeaderValue("AUTO_PoweredBy", caption);
  }
  const std::vector<std::string> lines = editor_->lines();
  const int dateLine = klq::findHeaderLine(lines, "AUTO_ScriptDate");
  if (dateLine >= 0 && !klq::isBlankHeaderValue(klq::headerValue(lines, "AUTO_ScriptDate"))) {
    std::string date;
    editor_->codePage().fromUtf8(s(currentShortDate()), date);
    const std::string key = lines[size_t(dateLine)].substr(0, lines[size_t(dateLine)].find('='));
    editor_->replaceLine(dateLine + 1, key + "=" + date);
  }
}

std::string ScriptFiles::convertWithProgress(const std::string& text) {
  host_->progressBegin(QStringLiteral("Converting text in KLQ format..."), int(std::min<size_t>(text.size() + 4, INT32_MAX)));
  const std::string out = klq::ConvertToKlqText(text, [this](int stage, size_t position) {
    if (position == 0) {
      static const char* const steps[] = {"Deleting \"\\r\"...", "Deleting \"\\t\"...",
                                          "Deleting the superfluous spaces ..."};
      if (stage >= 1 && stage <= 3) host_->progressStep(QString::fromLatin1(steps[stage - 1]));
    } else {
      host_->progressPosition(int(std::min<size_t>(position, INT32_MAX)));
    }
  });
  host_->progressEnd();
  return out;
}

bool ScriptFiles::SaveScriptFile(const QString& path) {
  const QString previous = currentPath();
  host_->setStatusPanel(8, QStringLiteral("Saving"));
  QCoreApplication::processEvents();

  applyCodePage();
  updateHeaderLines();

  std::string text;
  int badLine = 0;
  if (!editor_->textChecked(text, &badLine)) {
    host_->setStatusPanel(8, previous);
    message(host_->hostWindow(),
            QStringLiteral("The file \"%1\" was not saved: line %2 holds a character that the code page "
                           "%3 cannot store.")
                .arg(QDir::toNativeSeparators(path))
                .arg(badLine)
                .arg(QString::fromLatin1(editor_->codePage().name())),
            messageTitle(), MsgIcon::Error);
    return false;
  }
  const std::string bytes = klq::isTextFormPath(s(path)) ? text : convertWithProgress(text);

  switch (writer_(s(path), bytes)) {
    case WriteResult::Ok:
      break;
    case WriteResult::CannotCreate:
      host_->setStatusPanel(8, previous);
      message(host_->hostWindow(), formatted(5, QDir::toNativeSeparators(path)), messageTitle(),
              MsgIcon::Error);
      return false;
    case WriteResult::ShortWrite:
      host_->setStatusPanel(8, previous);
      message(host_->hostWindow(),
              QStringLiteral("Error writing to the file (%1/%2); file: \"Unit01\", line: 882.")
                  .arg(bytes.size())
                  .arg(0),
              messageTitle(), MsgIcon::Warning);
      return false;
  }
  host_->setStatusPanel(8, path);
  emit documentChanged();
  if (bookmarks_) bookmarks_->store(path);
  return true;
}

void ScriptFiles::newCopy() {
  QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

}  // namespace klq::ui
