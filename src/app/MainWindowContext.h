/*
 * One object serves two interfaces: features receive it as their AppContext, and it hands itself
 * out through progress() when they have long work to report. Its only state is a reference to the
 * main window, so it owns none of what it returns.
 */
#pragma once
// What the features are given of the main window (AppContext), with the please-wait
// window as their progress.
#include "host/ui/Feature.h"

class TMainForm;

namespace klq::app {

class MainWindowContext final : public AppContext, private Progress {
 public:
  explicit MainWindowContext(TMainForm& window) : w_(window) {}

  QWidget* mainWindow() override;
  QString caption() const override;
  QString programDir() const override;
  QString dataDir() const override;
  QString workDir() const override;
  void setWorkDir(const QString& dir) override;
  QString gameDir() const override;
  klq::SettingsStore& settings() override;
  klq::Registry& registry() override;
  klq::syntax::ReferenceDatabase& database() override;
  const klq::LanguageFile& language() const override;
  const klq::CodePage& codePage() const override;
  klq::ui::ScriptEditor& editor() override;
  klq::ui::CurrentDocument& document() override;
  klq::ui::SyntaxPanel& syntaxPanel() override;
  klq::ui::CommentPanel& commentPanel() override;
  CommandTable& commands() override;
  // Progress is a private base, so outside code cannot convert the context to it; this conversion
  // works because it happens inside the class.
  Progress& progress() override { return *this; }
  std::vector<Feature*> features() override;
  void applyLanguage(const QString& path) override;
  void applySettings() override;
  QWidget* scriptDescrPanel() override;

 private:
  void begin(const QString& title, int maximum) override;
  void step(const QString& text) override;
  void position(int position) override;
  void end() override;

  // Bound once in the constructor and never checked, so the window must outlive this object.
  TMainForm& w_;
};

}  // namespace klq::app
