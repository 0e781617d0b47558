#pragma once
// The script files feature: new, open, reopen, save, quick save, backup, new copy, the
// question asked before a changed document is replaced or the window closes, and the
// reopen list (kept through the settings store).
#include "editor/ReopenList.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/ui/Feature.h"
#include "editor/ui/ScriptEditor.h"

class QMenu;

namespace klq {
enum class Setting;
struct HeaderChange;
}

namespace klq::ui {

class ScriptEditor;
class BookmarkBar;
class LibraryItemDocuments;

class ScriptFiles : public QObject, public klq::app::Feature {
  Q_OBJECT

 public:
  // How a file is written: the whole content or nothing. The default replaces the file
  // atomically; tests put a failing writer here.
  enum class WriteResult { Ok, CannotCreate, ShortWrite };
  using Writer = std::function<WriteResult(const std::string& path, const std::string& bytes)>;
  static WriteResult writeReplacing(const std::string& path, const std::string& bytes);

  // The window's "Reopen1" menu (if any) is refilled from the reopen list whenever it
  // changes; the bookmark tabs are the bookmarks feature's (if any).
  // `bookmarks` (may be null) follow the documents; `reopenMenu` lists the recent files.
  ScriptFiles(klq::app::AppContext& ctx, BookmarkBar* bookmarks, QMenu* reopenMenu, QObject* parent = nullptr);
  // The documents the library opens and saves itself (its items); made after this
  // feature, so handed in afterwards.
  void setLibraryItems(LibraryItemDocuments* items) { libraryItems_ = items; }

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;
  // The close question.
  bool queryClose() override;
  // Keeps the reopen list.
  void shutdown() override;
  // The save the close question runs on "Yes" (tests put one here): true when saved.
  void setCloseSave(std::function<bool()> save) { closeSave_ = std::move(save); }

  void setWriter(Writer writer) { writer_ = std::move(writer); }

  // How the library branch of the running save command ended. The library feature sets
  // it from saveLibraryItem(); a refused or failed save stops the changed-document
  // question as a failed script save does, and only a written item counts as saved.
  enum class LibrarySave { Written, Cancelled, Failed };
  void setLibrarySaveResult(LibrarySave result) { librarySave_ = result; }
  // Copies the file to path + "~", replacing an older copy; never reports.
  void copyToBackup(const QString& path);
  klq::ReopenList& reopenList() { return reopen_; }
  // Reads the reopen list from the settings and fills the menu.
  void loadReopenList();
  void saveReopenList();
  void refreshReopenMenu();

  bool isUntitled() const;
  QString currentPath() const;

  // Whether the document has changes to lose: something to undo in the editor, or an
  // edited title or description of a library item.
  bool isChanged();
  // The changed-document question: false when the user cancelled or the save failed.
  bool askToSaveChanges();
  // Opens the file and, when "AutoInformAboutScript" is set, the document information.
  void openAndInform(const QString& path);

  void NewScript();
  void openCommand();
  // Loads the file into the editor as the current document; false (with a message)
  // when it cannot be read, leaving the document as it was.
  bool OpenDocument(const QString& path);
  void reopenEntry(const QString& path);
  // The save command with its dialog: true when the script was written.
  bool saveCommand();
  // Saves to the current path: true when written.
  bool quickSave();
  void createBackup();
  // Writes the editor's script to path: true when the whole file was written.
  bool SaveScriptFile(const QString& path);
  void newCopy();

  // Sets the header line key=value in the editor (one undoable edit), moving the caret
  // and the bookmark tabs below an inserted line.
  void SetScriptHeaderValue(const std::string& key, const std::string& value);

  // Text of the KLQ file form of `text`, with the please-wait window.
  std::string convertWithProgress(std::string_view text);

  // What a file on disk looked like when the document was read from it or written to it.
  struct DiskStamp {
    bool exists = false;
    long long size = 0;
    long long modified = 0;  // nanoseconds
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const DiskStamp&) const = default;
  };
  static DiskStamp diskStamp(const QString& path);
  // The window was activated: a document whose file changed on disk is reloaded when it
  // is unchanged here, else the user is asked (once for each change on disk).
  void checkDiskChange();

 signals:
  // The status panels need a refresh (after open and save).
  void documentChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool readBool(klq::Setting id, bool fallback) const;
  // Notes the file of the document as it is on disk now.
  void noteDiskStamp(const QString& path, const DiskStamp& stamp);
  // False when the file at `path` changed on disk since the document was read from it or
  // written to it, and the user did not choose to overwrite it.
  bool mayOverwrite(const QString& path);
  // The view after a save, on the same text: moved by the header lines inserted or
  // deleted above it.
  static ScriptEditor::View shiftedView(ScriptEditor::View view, const std::vector<std::pair<int, int>>& shifts);
  void applyCodePage();
  void updateHeaderLines();
  // Makes the edits of a header change in one undo step, then moves the caret and bookmarks.
  void applyHeaderChange(const klq::HeaderChange& change);
  QString messageTitle() const;
  void setPath(const QString& path);

  klq::app::AppContext& ctx_;
  ScriptEditor* editor_;
  BookmarkBar* bookmarks_ = nullptr;
  LibraryItemDocuments* libraryItems_ = nullptr;
  QMenu* reopenMenu_;
  std::function<bool()> closeSave_;
  klq::ReopenList reopen_;
  Writer writer_;
  bool saveFailed_ = false;  // the last save command chose a file but could not write it
  LibrarySave librarySave_ = LibrarySave::Written;
  // The document's file as last read or written, and a later change of it on disk that
  // the user chose to keep the editor's text over.
  QString stampPath_;
  DiskStamp stamp_;
  DiskStamp declined_;
  bool busy_ = false;            // a file command runs: no check of the disk meanwhile
  bool checkQueued_ = false;
  // OpenDocument, reading the file from `written` (what this program just wrote there)
  // when the file is still as written: its stamp is the one noted by that write.
  bool openDocument(const QString& path, const std::string* written);
  // The bytes the last SaveScriptFile wrote (while a quick save reloads them).
  std::string written_;
  // Lines the running save's header update inserted (+1) or deleted (-1), in order.
  std::vector<std::pair<int, int>>* lineShifts_ = nullptr;
};

// Today's date in the user's short date format, the current time in the long format.
QString currentShortDate();
QString currentLongTime();

}  // namespace klq::ui
