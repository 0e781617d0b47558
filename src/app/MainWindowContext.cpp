/*
 * Turns the calls features make into calls on the main window, so they reach the editor, settings,
 * panels and commands without using the window class itself. Nothing is cached: an answer reflects
 * the window at the moment of the call. Progress reports go to the shared please-wait window, in
 * the order begin(), then step() and position(), then end().
 */
#include "app/MainWindowContext.h"

#include "platform/Files.h"


#include "app/MainWindow.h"
#include "app/PleaseWaitWindow.h"
#include "editor/CodePage.h"
#include "settings/SettingsStore.h"

namespace klq::app {

QWidget* MainWindowContext::mainWindow() { return &w_; }
QString MainWindowContext::caption() const { return w_.windowTitle(); }
QString MainWindowContext::programDir() const { return w_.programDir(); }
QString MainWindowContext::dataDir() const {
  // An installed (read-only) program folder keeps the writable files in the user's data folder.
  return QString::fromStdString(klq::writableDataDir(w_.programDir().toStdString()));
}
QString MainWindowContext::workDir() const { return w_.workDir(); }
void MainWindowContext::setWorkDir(const QString& dir) { w_.setWorkDir(dir); }
QString MainWindowContext::gameDir() const { return w_.gameDir(); }
klq::SettingsStore& MainWindowContext::settings() { return w_.settingsStore(); }
klq::Registry& MainWindowContext::registry() { return w_.registry(); }
klq::syntax::ReferenceDatabase& MainWindowContext::database() { return w_.database(); }
const klq::LanguageFile& MainWindowContext::language() const { return w_.languageFile(); }
klq::ui::ScriptEditor& MainWindowContext::editor() { return *w_.editor(); }
klq::ui::CurrentDocument& MainWindowContext::document() { return w_.document(); }
klq::ui::SyntaxPanel& MainWindowContext::syntaxPanel() { return *w_.syntaxPanel(); }
klq::ui::CommentPanel& MainWindowContext::commentPanel() { return *w_.commentPanel(); }
CommandTable& MainWindowContext::commands() { return w_.commands(); }

const klq::CodePage& MainWindowContext::codePage() const {
  // Asked at each use, so a page chosen in the settings applies at once.
  return klq::CodePage::ofSettings(w_.settingsStore());
}

// The pointers are borrowed: the window's list stays the owner, so callers must not delete them or
// keep them beyond the features' life.
std::vector<Feature*> MainWindowContext::features() {
  std::vector<Feature*> all;
  for (const auto& f : w_.features()) all.push_back(f.get());
  return all;
}

// The please-wait window is reused, so the range and position left by the last run are reset here.
// The title comes before showCentred() because it sets the width the centring is worked out from.
void MainWindowContext::begin(const QString& title, int maximum) {
  TPWForm& w = TPWForm::instance(&w_);
  w.setTitle(title);
  w.setBarMinimum(0);
  w.setBarMaximum(maximum);
  w.setBarPosition(0);
  w.showCentred();
}
void MainWindowContext::step(const QString& text) { TPWForm::instance(&w_).setStepText(text); }
void MainWindowContext::position(int position) { TPWForm::instance(&w_).setBarPosition(position); }
// Closing only hides the window; the next begin() fills the same instance again.
void MainWindowContext::end() { TPWForm::instance(&w_).close(); }

void MainWindowContext::applyLanguage(const QString& path) {
  w_.setActiveLanguageFile(path);
  w_.ApplyLanguage(path);
}

QWidget* MainWindowContext::scriptDescrPanel() { return w_.scriptDescrPanel(); }

void MainWindowContext::applySettings() { w_.applySettings(); }


}  // namespace klq::app
