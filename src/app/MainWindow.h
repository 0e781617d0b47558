#pragma once
// TMainForm: the main window. It lays out the window (tool bar, menus, panels, status
// bar: MainWindowLayout.cpp), runs the start-up sequence and shutdown, and hosts the
// features: each is a klq::app::Feature that attaches its handlers to the command table
// (commands().on(cmd::Save, ...)) after returning the rows of its commands
// (commandRows()), and is created with one line in createFeatures().
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "host/ui/CommandRows.h"
#include "host/ui/CommandTable.h"
#include "host/ui/Feature.h"
#include "editor/ui/CurrentDocument.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"
#include "syntax/ui/SyntaxPanels.h"

class QAction;
class QDockWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QMenu;
class QShortcut;
class QSpinBox;
class QSplitter;
class QTabBar;
class QToolBar;
class QToolButton;

class TSplashF;

namespace klq {
class LanguageFile;
}
namespace klq::syntax {
class ReferenceDatabase;
}
namespace klq::ui {
class ScriptEditor;
class SyntaxPanel;
class CommentPanel;
class KlqLexer;
}  // namespace klq::ui
namespace klq::app {
class StatusPanels;
}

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

class TMainForm : public QMainWindow, public klq::ui::SyntaxPanelsHost {
  Q_OBJECT

 public:
  // `programDir`: the program folder (no trailing slash); `args`: the command-line
  // arguments without the program name; `splash`: the start-up window that shows the
  // progress and serves as About window (may be null; then one is made).
  TMainForm(const QString& programDir, const QStringList& args, TSplashF* splash = nullptr);
  ~TMainForm() override;

  // --- folders and start-up state ----------------------------------------------------
  QString programDir() const { return ProgramDir; }
  QString workDir() const { return WorkDir; }
  void setWorkDir(const QString& dir) { WorkDir = dir; }
  const QString& gameDir() const { return GameDir; }
  klq::Registry& registry() { return registry_; }
  klq::SettingsStore& settingsStore() { return *store_; }
  klq::syntax::ReferenceDatabase& database() { return *db_; }
  // The active language file (every text its default before the first ApplyLanguage).
  const klq::LanguageFile& languageFile() const;
  std::int32_t startNum() const { return StartNum; }
  bool fastLoad() const { return fastFlag_; }
  bool sortFlag() const { return sortFlag_; }
  TSplashF* splash() const { return splash_; }
  // The feature call sites that the start-up sequence reached, in order, for example
  // "OpenScript /path/a.klq" or "AdviceWindow" (diagnostics and tests).
  const QStringList& startupSteps() const { return startupSteps_; }

  // --- commands and features --------------------------------------------------------------
  // The menu item (or editor menu item) with this control name, or nullptr.
  QAction* command(const QString& name) const;
  // The tool button with this control name, or nullptr.
  QToolButton* button(const QString& name) const;
  // The named commands, the features and what they are given.
  klq::app::CommandTable& commands() { return *commands_; }
  klq::app::AppContext& context() { return *context_; }
  const std::vector<std::unique_ptr<klq::app::Feature>>& features() const { return features_; }
  klq::ui::CurrentDocument& document() { return document_; }
  // The command rows of the host and every feature, as the window was built from them.
  const klq::app::CollectedRows& commandRows() const { return rows_; }

  // --- parts of the window -------------------------------------------------------------
  klq::ui::ScriptEditor* editor() const { return editor_; }
  klq::ui::SyntaxPanel* syntaxPanel() const { return syntaxPanel_; }
  klq::ui::CommentPanel* commentPanel() const { return commentPanel_; }
  QMenu* reopenMenu() const { return reopenMenu_; }
  QMenu* editorMenu() const { return editorMenu_; }
  QTabBar* bookmarkTabs() const { return bookmarkTabs_; }
  QWidget* scriptDescrPanel() const { return scriptDescrPanel_; }
  // Status bar panel 1..8 as shown.
  QString statusPanel(int panel) const;
  // The current document's path ("Untitled" for a new script).
  QString documentPath() const { return document_.path(); }

  // --- panels (SyntaxPanelsHost) -----------------------------------------------------------
  void setSyntaxPanelShown(bool shown) override;
  void setCommentPanelShown(bool shown) override;
  bool syntaxPanelShown() const;
  bool commentPanelShown() const override;
  QString messageTitle() const override { return windowTitle(); }

  // --- interface language --------------------------------------------------------------
  void ApplyLanguage(const QString& path);
  const QString& activeLanguageFile() const { return ActiveLanguageFile; }
  void setActiveLanguageFile(const QString& path) { ActiveLanguageFile = path; }
  // A message template (unformatted).
  QString messageTemplate(klq::Message message) const;
  // Text slot: "Messages" Text1, Text3..Text17 or "FlagsForm" Text2.
  QString textSlot(const QString& section, const QString& key) const;
  // Shows a message titled with the window caption.
  void showMessage(const QString& text, int icon);

  // The close question of every feature: true when the close may go on.
  bool closeQuery();
  // Puts the stored settings into effect as start-up does: the editor look, then every
  // feature's applySettings() (the settings dialog's Apply).
  void applySettings();
  // Writes what shutdown keeps (geometry, panels, last folder and file). Runs once; the
  // destructor calls it when nobody did.
  void writeShutdownSettings();
  // The program is ended by a signal: asks nothing, keeps unsaved changes in a recovery
  // copy, writes what shutdown keeps and the held settings. The caller then ends the
  // process.
  void endBySignal();
  // Whether the start-up sequence is still running.
  bool starting() const { return starting_; }

 signals:
  // The first activation ran (settings dialog and script information window done).
  void firstActivationDone();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Building the window (MainWindowLayout.cpp): the tool bar, panels and menus are made
  // first; the command rows fill the bar and the menus once the features are made.
  void buildToolBar();
  void buildMenus();
  void fillToolBar();
  void fillMenus();
  void buildEditorMenu();
  void buildPanels();
  void buildCommentPanel();
  void setAccessibleNames();
  QToolButton* addToolButton(const QString& name, bool separatorAfter);
  QAction* addItem(QMenu* menu, const QString& name, const QString& text, const QString& keys = {});
  // Alt + the first letter of each top-level menu opens it.
  void bindMenuKeys();

  // Commands and features.
  // Collects the command rows, builds the controls and keys, attaches the handlers.
  void buildCommands();
  void wireCommands();
  void addWindowKeys();
  // The features, one line each, in the order their moments run.
  void createFeatures();
  // Makes a feature over `args` and keeps it.
  template <class T, class... Args>
  T& addFeature(Args&&... args) {
    features_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T&>(*features_.back());
  }
  template <class F>
  void forEachFeature(F f) {
    for (auto& feature : features_) f(*feature);
  }

  // Start-up and shutdown.
  void runStartup();
  void readRegistrySettings();
  void applyEditorLook();
  void onFirstActivation();
  void loadSyntax();
  void newScript();
  void openScript(const QString& path);
  void showAdviceWindow();
  void loadHighlighterColours();

  // Commands of the window itself.
  void showAbout();
  void showCommentPanelAgain();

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
  bool featuresShutDown_ = false;

  klq::Registry registry_;
  TSplashF* splash_ = nullptr;
  std::unique_ptr<TSplashF> ownSplash_;
  std::unique_ptr<klq::LanguageFile> language_;

  QStringList templates_;
  std::map<QString, QString> slots_;  // "Section/Key" -> text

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
  QToolBar* toolBar_ = nullptr;
  QWidget* editorPanel_ = nullptr;
  QLabel* editorHeading_ = nullptr;
  std::map<klq::app::MenuId, QMenu*> menus_;
  QMenu* helpMenu_ = nullptr;
  QAction* editorCopyMenu_ = nullptr;
  QLineEdit* itemTitleBox_ = nullptr;
  QPlainTextEdit* itemDescriptionBox_ = nullptr;
  QMenu* editorMenu_ = nullptr;
  QMenu* goToMenu_ = nullptr;
  QMenu* saveMenu_ = nullptr;
  QMenu* syntaxListMenu_ = nullptr;
  klq::app::StatusPanels* status_ = nullptr;
  std::vector<QShortcut*> menuKeys_;
  klq::app::CollectedRows rows_;

  // Stores and the colouring.
  std::unique_ptr<klq::syntax::ReferenceDatabase> db_;
  std::unique_ptr<klq::SettingsStore> store_;
  klq::ui::KlqLexer* lexer_ = nullptr;

  // Declared last, so released first: features use everything above.
  std::unique_ptr<klq::app::CommandTable> commands_;
  klq::ui::CurrentDocument document_;
  std::unique_ptr<klq::app::AppContext> context_;
  std::vector<std::unique_ptr<klq::app::Feature>> features_;
};
