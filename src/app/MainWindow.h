#pragma once
// TMainForm: the main window. It builds the window (tool bar, menus, panels, status
// bar), runs the start-up sequence and shutdown, and hosts the features: each is a
// klq::app::Feature that attaches its handlers to the command table
// (commands().on(cmd::Save, ...)) and is created with one line in createFeatures().
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/CommandTable.h"
#include "app/Feature.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/EditorHost.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"
#include "syntax/ui/SyntaxPanels.h"

class QAction;
class QDockWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QTabBar;
class QToolButton;

class TSplashF;

namespace klq {
class LanguageFile;
class BookmarkStore;
class SettingsStore;
}  // namespace klq
namespace klq::syntax {
class ReferenceDatabase;
}
namespace klq::ui {
class ScriptEditor;
class SyntaxPanel;
class CommentPanel;
class BookmarkBar;
class ScriptFiles;
class EditorCommands;
class KlqLexer;
class StoreSyntaxSettings;
}  // namespace klq::ui

// Key paths of the settings store, below HKEY_LOCAL_MACHINE, from the store's table.
namespace klq::app::keys {
inline const char* settings() { return settingsKeyPath(SettingsKey::Settings); }
inline const char* sizes() { return settingsKeyPath(SettingsKey::Sizes); }
inline const char* editor() { return settingsKeyPath(SettingsKey::Editor); }
inline const char* highlights() { return settingsKeyPath(SettingsKey::Highlights); }
inline const char* game() { return settingsKeyPath(SettingsKey::Game); }
inline const char* maker() { return settingsKeyPath(SettingsKey::Maker); }
inline const char* tuning() { return settingsKeyPath(SettingsKey::Tuning); }
}  // namespace klq::app::keys

// Program entry's first check: the reference database's configuration file must exist
// under the program folder. Shows the warning and returns false when it does not.
bool checkSyntaxConfiguration(const QString& programDir);

class TMainForm : public QMainWindow,
                  public klq::ui::EditorHost,
                  public klq::ui::SyntaxPanelsHost {
  Q_OBJECT

 public:
  // `programDir`: the program folder (no trailing slash); `args`: the command-line
  // arguments without the program name; `splash`: the start-up window that shows the
  // progress and serves as About window (may be null; then one is made).
  TMainForm(const QString& programDir, const QStringList& args, TSplashF* splash = nullptr);
  ~TMainForm() override;

  // --- folders and start-up state ----------------------------------------------------
  QString programDir() const override { return ProgramDir; }
  QString workDir() const override { return WorkDir; }
  void setWorkDir(const QString& dir) override { WorkDir = dir; }
  const QString& gameDir() const { return GameDir; }
  klq::SettingsStore& settingsStore() { return *store_; }
  // The active language file (every text its default before the first ApplyLanguage).
  const klq::LanguageFile& languageFile() const;
  std::int32_t startNum() const { return StartNum; }
  bool fastLoad() const { return fastFlag_; }
  bool sortFlag() const { return sortFlag_; }
  TSplashF* splash() const { return splash_; }
  // The feature call sites that the start-up sequence reached, in order, for example
  // "OpenScript /path/a.klq" or "AdviceWindow" (diagnostics and tests).
  const QStringList& startupSteps() const { return startupSteps_; }

  // --- settings store --------------------------------------------------------------------
  klq::Registry& registry() override { return registry_; }
  // Whether the settings key opens (it is created when missing).
  bool settingsKeyOpens();

  // --- commands ---------------------------------------------------------------------------
  // The menu item (or editor menu item) with this control name, or nullptr.
  QAction* command(const QString& name) const;
  // The tool button with this control name, or nullptr.
  QToolButton* button(const QString& name) const;
  // Runs `handler` when the command fires (menu item, its shortcut, or the tool button
  // that shares it). Replaces an earlier handler.
  void onCommand(const QString& name, std::function<void()> handler);
  // Fires a command as its menu item or button would; false when it is disabled.
  bool runCommand(const QString& name);
  // The named commands, the features and what they are given.
  klq::app::CommandTable& commands() { return *commands_; }
  klq::app::AppContext& context() { return *context_; }
  const std::vector<std::unique_ptr<klq::app::Feature>>& features() const { return features_; }
  klq::ui::CurrentDocument& document() { return document_; }
  // The save that the close question runs on "Yes": true when the document was saved.
  // The window stays open when it was not (save cancelled or failed).
  void setCloseSave(std::function<bool()> save) { closeSave_ = std::move(save); }
  //
  // Besides the control names, these command names are call sites for features that
  // have no menu item of their own: "SearchDialog", "ReplaceDialog", "SearchAgain"
  // (F3: search again when the dialog holds a search text, else open it),
  // "ClipboardViewer", "DocumentInformation", "EditScriptInformation",
  // "ScriptInformation" (first activation), "AdviceWindow", "LookUpSelection",
  // "QuickSave".
  //
  // Opening a script by path (command line, last file, reopen entries).
  void setOpenScript(std::function<void(const QString&)> open) { openScript_ = std::move(open); }

  // --- parts of the window -------------------------------------------------------------
  klq::ui::ScriptEditor* editor() const { return editor_; }
  klq::ui::SyntaxPanel* syntaxPanel() const { return syntaxPanel_; }
  klq::ui::CommentPanel* commentPanel() const { return commentPanel_; }
  QMenu* reopenMenu() const { return reopenMenu_; }
  QMenu* editorMenu() const { return editorMenu_; }
  QTabBar* bookmarkTabs() const { return bookmarkTabs_; }
  QWidget* scriptDescrPanel() const { return scriptDescrPanel_; }

  // Status bar panels 1..8.
  void setStatusPanel(int panel, const QString& text) override;
  QString statusPanel(int panel) const override;
  // The current document's path (status bar panel 8).
  QString documentPath() const { return statusPanel(8); }

  // --- panels -------------------------------------------------------------------------
  void setSyntaxPanelShown(bool shown) override;
  void setCommentPanelShown(bool shown) override;
  bool syntaxPanelShown() const;
  bool commentPanelShown() const override;
  QString messageTitle() const override { return windowTitle(); }

  // --- what the editor's objects need (EditorHost) ----------------------------------
  QWidget* hostWindow() override { return this; }
  QString caption() const override { return windowTitle(); }
  void setApplicationTitle(const QString& title) override { applicationTitle_ = title; }
  void setCommandEnabled(const QString& name, bool enabled) override;
  QString messageText(int number) const override;
  QString beginWord() const override;
  void setLibraryItemPanelShown(bool shown) override;
  bool libraryItemShown() const override;
  bool openLibraryItem(const QString& path) override;
  bool saveLibraryItem(bool quick) override;
  void progressBegin(const QString& title, int maximum) override;
  void progressStep(const QString& text) override;
  void progressPosition(int position) override;
  void progressEnd() override;

  klq::ui::SyntaxPanels* syntaxPanels() const { return panels_; }
  klq::ui::ScriptFiles* scriptFiles() const { return files_; }
  klq::syntax::ReferenceDatabase& database() { return *db_; }

  // --- interface language --------------------------------------------------------------
  void ApplyLanguage(const QString& path);
  const QString& activeLanguageFile() const { return ActiveLanguageFile; }
  void setActiveLanguageFile(const QString& path) { ActiveLanguageFile = path; }
  // Message template by position 0..8 (unformatted).
  QString messageTemplate(int position) const;
  // Text slot: "Messages" Text1, Text3..Text17 or "FlagsForm" Text2.
  QString textSlot(const QString& section, const QString& key) const;
  QString fastInsertListTitle() const { return fastInsertTitle_; }
  QString editorHelpFile() const { return editorHelpFile_; }
  QString languageHelpFile() const { return languageHelpFile_; }
  // Shows a message titled with the window caption.
  void showMessage(const QString& text, int icon);

  // --- commands of the window itself ----------------------------------------------------
  void nextNonFilledArgument();  // F5
  void checkSyntax();            // F6: no check, the button ends up enabled
  void showAbout();
  void showFormatsMenu(QToolButton* under);
  // The close question: true when the close may go on.
  bool closeQuery();

  // Puts the stored settings into effect as start-up does: the editor look, the tool
  // commands, then every feature's applySettings() (the settings dialog's Apply).
  void applySettings();
  klq::BookmarkStore* bookmarkStore() const { return bookmarkStore_.get(); }

  // Writes what shutdown keeps (geometry, panels, last folder and file, reopen list).
  // Runs once; the destructor calls it when nobody did.
  void writeShutdownSettings();

 signals:
  // The first activation ran (settings dialog and script information window done).
  void firstActivationDone();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building the window.
  void buildToolBar();
  void buildMenus();
  void buildEditorMenu();
  void buildPanels();
  void buildStatusBar();
  void createFeatureObjects();
  // The features, one line each, in the order their moments run.
  void createFeatures();
  template <class F>
  void forEachFeature(F f) {
    for (auto& feature : features_) f(*feature);
  }
  void setAccessibleNames();
  QToolButton* addToolButton(const QString& name, const QString& glyph, bool separatorAfter);
  QAction* addItem(QMenu* menu, const QString& name, const QString& text, const QString& keys = {});
  void wireCommands();

  // Start-up and shutdown.
  void runStartup();
  void readRegistrySettings();
  void findGameDir();
  void applyEditorLook();
  void enableToolCommands();
  void onFirstActivation();

  // Window-level keys; true when the key was for this window.
  void windowKey(QKeyEvent* key);

  // Commands of the window.
  void toggleSyntaxPanel();
  void toggleCommentPanel();
  void showSyntaxKind(int kind);
  void showLibraryPage();
  void ctrlF();
  void updateEditorMenu();
  void showCommentPanelAgain();

  // Feature call sites: each is the one place where the start-up sequence and the
  // commands reach a feature.
  void createDatabaseLists();
  void openBookmarkStore();
  void loadSyntax();
  void showFirstFormatPage();
  void loadLibrary();
  void newScript();
  void openScript(const QString& path);
  void showAdviceWindow();
  void loadHighlighterColours();
  void showSettingsDialog();
  void showScriptInformation();
  void showDocumentInformation() override;
  void editScriptInformation();
  void showClipboardViewer();
  void searchAgain();
  void openSearchDialog(bool replace);
  void lookUpSelection();
  void quickSave();
  bool saveForClose();
  QStringList reopenEntries() const;

  QString ProgramDir;
  QString WorkDir;
  QString GameDir = QStringLiteral("?");
  QString ActiveLanguageFile;
  QStringList args_;
  QStringList startupSteps_;
  bool starting_ = false;
  std::int32_t StartNum = 0;
  bool sortFlag_ = true;
  bool fastFlag_ = false;
  bool firstActivation_ = true;
  bool shutdownWritten_ = false;
  int syntaxProblems_ = 0;  // warnings and errors of the start-up syntax load

  klq::Registry registry_;
  TSplashF* splash_ = nullptr;
  std::unique_ptr<TSplashF> ownSplash_;
  std::unique_ptr<klq::LanguageFile> language_;

  QStringList templates_;
  std::map<QString, QString> slots_;  // "Section/Key" -> text
  QString fastInsertTitle_;
  QString editorHelpFile_;
  QString languageHelpFile_;

  std::map<QString, std::function<void()>> handlers_;
  std::function<bool()> closeSave_;
  std::function<void(const QString&)> openScript_;

  // Window parts.
  QSplitter* mainSplitter_ = nullptr;     // MainPanel: syntax | editor
  QSplitter* verticalSplitter_ = nullptr; // main panel / comment panel
  QSplitter* editorSplitter_ = nullptr;   // library item panel / script
  klq::ui::SyntaxPanel* syntaxPanel_ = nullptr;
  klq::ui::CommentPanel* commentPanel_ = nullptr;
  QFrame* commentFrame_ = nullptr;        // CommentPanel
  QDockWidget* commentDock_ = nullptr;    // the floating holder of Panel18
  QToolButton* commentRestore_ = nullptr; // the "X" caption shown while Panel18 is away
  klq::ui::ScriptEditor* editor_ = nullptr;
  QWidget* scriptDescrPanel_ = nullptr;
  QTabBar* bookmarkTabs_ = nullptr;
  QSpinBox* goToBox_ = nullptr;
  QMenu* reopenMenu_ = nullptr;
  QMenu* editorMenu_ = nullptr;
  QMenu* goToMenu_ = nullptr;
  QMenu* saveMenu_ = nullptr;
  QMenu* syntaxListMenu_ = nullptr;
  std::array<QLabel*, 8> statusPanels_{};
  QString applicationTitle_;

  // Feature objects.
  std::unique_ptr<klq::syntax::ReferenceDatabase> db_;
  std::unique_ptr<klq::SettingsStore> store_;
  std::unique_ptr<klq::ui::StoreSyntaxSettings> syntaxSettings_;
  std::unique_ptr<klq::BookmarkStore> bookmarkStore_;
  klq::ui::SyntaxPanels* panels_ = nullptr;
  klq::ui::BookmarkBar* bookmarks_ = nullptr;
  klq::ui::ScriptFiles* files_ = nullptr;
  klq::ui::EditorCommands* editorCommands_ = nullptr;
  klq::ui::KlqLexer* lexer_ = nullptr;

  // Declared last, so released first: features use everything above.
  std::unique_ptr<klq::app::CommandTable> commands_;
  klq::ui::CurrentDocument document_;
  std::unique_ptr<klq::app::AppContext> context_;
  std::vector<std::unique_ptr<klq::app::Feature>> features_;
};
