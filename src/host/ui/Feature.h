#pragma once
// A feature of the main window: one object per main window that owns its windows,
// contributes the rows of its commands, attaches its handlers to the command table and re-texts itself when the interface
// language changes. The main window knows features only through this interface and
// gives each the AppContext: what a feature may use of the program.
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/CommandRows.h"

class QWidget;

namespace klq {
class CodePage;
enum class Message;
class LanguageFile;
class Registry;
class SettingsStore;
}  // namespace klq
namespace klq::syntax {
class ReferenceDatabase;
}
namespace klq::ui {
class CommentPanel;
class CurrentDocument;
class ScriptEditor;
class SyntaxPanel;
}  // namespace klq::ui

namespace klq::app {

class CommandTable;
class Feature;

// A page of the settings dialog supplied by a feature: load() fills its controls from
// the settings, apply() writes them back through the settings store.
class SettingsPage {
 public:
  virtual ~SettingsPage() = default;
  virtual QString title() const = 0;
  // The page's widget, made on first use with `parent` as its parent.
  virtual QWidget* widget(QWidget* parent) = 0;
  virtual void load() = 0;
  virtual void apply() = 0;
};

// The please-wait window around long work.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void begin(const QString& title, int maximum) = 0;
  virtual void step(const QString& text) = 0;
  virtual void position(int position) = 0;
  virtual void end() = 0;
};

class AppContext {
 public:
  virtual ~AppContext() = default;

  // The main window: parent of the features' windows.
  virtual QWidget* mainWindow() = 0;
  // The main window's caption: the title of messages and the "AUTO_PoweredBy" value.
  virtual QString caption() const = 0;
  virtual QString programDir() const = 0;
  // Where the program's writable files live (Scripts/, Bookmarks.ini, InsList.INI):
  // the program folder when it is writable, else the user's data folder.
  virtual QString dataDir() const = 0;
  virtual QString workDir() const = 0;
  virtual void setWorkDir(const QString& dir) = 0;
  // The game folder, "?" when unknown.
  virtual QString gameDir() const = 0;

  virtual klq::SettingsStore& settings() = 0;
  virtual klq::Registry& registry() = 0;
  virtual klq::syntax::ReferenceDatabase& database() = 0;
  // The active interface language file, read once per change of language.
  virtual const klq::LanguageFile& language() const = 0;
  // The code page of language, script and data files (the "CodePage" setting, read when
  // the language or the settings change). The one source every window converts with.
  virtual const klq::CodePage& codePage() const;
  // Bytes of a data or language file as shown.
  QString shown(std::string_view bytes) const;
  // Language texts as shown: a text of the language file, and a message template with
  // its placeholders filled from `args` (shown texts, put in after the conversion).
  QString text(std::string_view section, std::string_view key, std::string_view fallback) const;
  QString messageText(klq::Message message, const QStringList& args = {}) const;

  virtual klq::ui::ScriptEditor& editor() = 0;
  virtual klq::ui::CurrentDocument& document() = 0;
  virtual klq::ui::SyntaxPanel& syntaxPanel() = 0;
  virtual klq::ui::CommentPanel& commentPanel() = 0;
  // The library item panel above the editor (ScriptDescrPanel: the title box Edit2 and
  // the description box Memo1), shown while a library item is in the editor.
  virtual QWidget* scriptDescrPanel() = 0;
  virtual CommandTable& commands() = 0;
  virtual Progress& progress() = 0;

  // Makes `path` the active language file and re-texts the main window and every
  // feature (the settings dialog's language choice).
  virtual void applyLanguage(const QString& path) = 0;
  // Puts the stored settings into effect with the routines start-up runs (the settings
  // dialog's Apply): the editor look, the tool commands, every feature's applySettings().
  virtual void applySettings() = 0;

  // The features, in the order they were attached: the settings dialog collects their
  // pages. A feature is handed the peers it works with when the window makes it; the
  // host and the tests find one by type with feature<T>().
  virtual std::vector<Feature*> features() = 0;
  template <class T>
  T* feature() {
    for (Feature* f : features())
      if (auto* t = dynamic_cast<T*>(f)) return t;
    return nullptr;
  }
};

class Feature {
 public:
  virtual ~Feature() = default;

  // The rows of the feature's commands: where each stands, its keys. The window collects
  // every feature's rows after making the features, builds its menus, tool bar and keys
  // from them, then attaches the handlers.
  virtual CommandRows commandRows() const { return {}; }
  // Attaches the feature's handlers; called once, after the window's controls are built.
  virtual void attach(CommandTable& commands) = 0;
  // Re-takes the feature's texts (its windows included) from ctx.language().
  virtual void applyLanguage() {}
  // Puts the settings into effect; start-up and the settings dialog's Apply call it.
  virtual void applySettings() {}
  // Pages the feature adds to the settings dialog (owned by the feature).
  virtual std::vector<SettingsPage*> settingsPages() { return {}; }

  // Moments of the program's life, in the order they come.
  // The reference database was (re)loaded.
  virtual void syntaxLoaded() {}
  // The start-up sequence reached the feature's data (after the reference database).
  virtual void loadAtStart() {}
  // The start-up document is open; the start-up sequence ends.
  virtual void startupDone() {}
  // The window's first activation.
  virtual void firstActivation() {}
  // A document was opened or a new one started.
  virtual void documentOpened() {}
  // The window is about to close; false keeps it open.
  virtual bool queryClose() { return true; }
  // Shutdown: write what the feature keeps (runs before the stores are released).
  virtual void shutdown() {}
};

}  // namespace klq::app
