#pragma once
// The script library as a feature of the main window: the library list and its panel on
// the syntax panel's "Library" tab, the library browser (TBr_lib), and library items
// (*.KLQL) in the editor, where the title box and the description box above the script
// are shown. Commands: "Library1" (new library item, also ToolButton9) and
// "ReLoadLibrary1" (also the panel's ToolButton18); the start-up load is loadAtStart().
// The script file commands reach the item branch through LibraryItemDocuments.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "host/ui/Feature.h"
#include "editor/ui/LibraryItemDocuments.h"
#include "library/LibraryList.h"

class QLineEdit;
class QPlainTextEdit;
class TBr_lib;

namespace klq {
class CodePage;
}

namespace klq::ui {
class BookmarkBar;
class LibraryPage;
class ScriptFiles;
class SyntaxPanels;
}  // namespace klq::ui

namespace klq::library {

class LibraryFeature : public QObject, public app::Feature, public ui::LibraryItemDocuments {
  Q_OBJECT
 public:
  // The editor side it works with: the script files, the bookmark tabs and the syntax
  // panels (each may be null in a reduced window).
  // `titleBox` and `descriptionBox`: the library item panel's boxes above the editor.
  LibraryFeature(app::AppContext& ctx, ui::ScriptFiles* files, ui::BookmarkBar* bookmarks,
                 ui::SyntaxPanels* panels, QLineEdit* titleBox, QPlainTextEdit* descriptionBox);
  ~LibraryFeature() override;

  // Feature
  void attach(app::CommandTable& commands) override;
  klq::app::CommandRows commandRows() const override;
  void applyLanguage() override;
  void loadAtStart() override;
  // Reloads the list when the library's folder changed (the settings dialog's Apply).
  void applySettings() override;
  void startupDone() override { started_ = true; }

  // LibraryItemDocuments
  bool openLibraryItem(const QString& path) override;
  bool saveLibraryItem(bool quick) override;
  // Edits of the title or description box since the item was loaded or saved.
  bool libraryItemChanged() const override;

  // The library panel's handlers (the window's events; public for the keys and tests).
  void loadLibrary(const std::string& folder);
  // A click on a list entry shows the item; a double click (or Enter) puts it into the
  // editor.
  void showSelectedItem();
  void insertSelectedItem();
  void deleteSelectedItem();
  void toggleBrowseMode();
  void reloadLibrary();
  void newLibraryItem();
  void libraryPageHidden();
  // The browser's save button.
  void browserSave();

  const LibraryList& list() const { return list_; }
  ui::LibraryPage* page() const { return page_; }
  // The browser, once "Browse mode" created it.
  TBr_lib* browser() const { return browser_.get(); }

 private:
  enum class SaveOutcome { Written, Cancelled, Failed };
  SaveOutcome saveAs();
  SaveOutcome quickSave();
  bool boxesFilled();
  // The item's file bytes from the boxes and the editor; false (after saying why) when
  // a character does not fit the code page.
  bool itemBytes(const QString& path, std::string& bytes);
  // The library file of an item from its title, description and script (`scriptText`
  // gives the script in the code page, or false with the line it cannot hold); false,
  // after saying which part holds the character, when one does not fit. `title` is the
  // title in the code page.
  bool itemFileBytes(const QString& path, const QString& titleText, const QString& descriptionText,
                     const std::function<bool(std::string&, int*)>& scriptText, QWidget* messageParent,
                     std::string& title, std::string& bytes);
  bool writeItem(const QString& path, const std::string& bytes, QWidget* messageParent);
  void afterSave(int topLine, int caret);
  void setBoxesUnchanged();
  // The user's own library folder (made and seeded when missing), and the folder the
  // library is read from now (the setting, or that folder).
  std::string userLibrary() const;
  std::string libraryFolder() const;
  void releaseBrowseButton();
  void hideBrowser();
  void setCountText();
  void setDateText(const QString& path);
  void openHelp(int context);

  const klq::CodePage& codePage();
  QString shown(const std::string& bytes);
  QString listedTitle(const std::string& title);
  QString messageTitle() const;

  ui::ScriptFiles* scriptFiles() const { return files_; }
  // Empties the item state and reads the library folder again (reload, after a deletion).
  void reloadList();
  ui::BookmarkBar* bookmarks() const { return bookmarks_; }
  ui::SyntaxPanels* syntaxPanels() const { return panels_; }
  bool itemPanelShown() const;
  void showItemPanel(bool shown);

  app::AppContext& ctx_;
  ui::ScriptFiles* files_;
  ui::BookmarkBar* bookmarks_;
  ui::SyntaxPanels* panels_;
  LibraryList list_;
  ui::LibraryPage* page_ = nullptr;
  QLineEdit* titleBox_ = nullptr;        // Edit2 above the editor
  QPlainTextEdit* descriptionBox_ = nullptr;  // Memo1 above the editor
  std::unique_ptr<TBr_lib> browser_;
  QWidget* shownPage_ = nullptr;  // the syntax panel's page before the last change
  std::string loadedFolder_;      // the folder of the last load
  bool started_ = false;
};

}  // namespace klq::library
