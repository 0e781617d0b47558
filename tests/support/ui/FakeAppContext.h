#pragma once
// A stand-in for the main window as the features see it: a plain window holding the
// controls features look up by name (the editor, the bookmark tabs, the reopen menu and
// the buttons and items whose enabled state they set), a settings store in a temporary
// folder, an empty reference database, the built-in language texts, and a progress
// facade that records what it was told.
#include <QAction>
#include <QMenu>
#include <QSpinBox>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Files.h"
#include <vector>

#include "host/ui/CommandTable.h"
#include "platform/Files.h"
#include "host/ui/Feature.h"
#include "editor/CodePage.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Registry.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "syntax/ReferenceDatabase.h"

namespace klq::test {

class FakeAppContext : public app::AppContext, private app::Progress {
 public:
  // `dir`: a temporary folder; the program folder is dir + "/program" (not made).
  explicit FakeAppContext(const std::string& dir)
      : dir_(dir), registry_(dir + "/registry.reg"), store_(registry_, dir + "/program") {
    editor_ = new ui::ScriptEditor(&window_);
    editor_->setObjectName("Editor");
    tabs_ = new QTabBar(&window_);
    tabs_->setObjectName("TabControl1");
    tabs_->hide();
    reopen_ = new QMenu(&window_);
    reopen_->setObjectName("Reopen1");
    goTo_ = new QSpinBox(&window_);
    goTo_->setObjectName("RxSpinEdit1");
    for (const char* name : {"ToolButton26", "ToolButton23", "ToolButton5", "ToolButton10"})
      (new QToolButton(&window_))->setObjectName(name);
    for (const char* name : {"Undo1", "Redo1", "Remark1", "Delete1", "Paste1", "Copy1",
                             "DeleteBookmark1", "DeleteAllBookmarks1"}) {
      auto* a = new QAction(&window_);
      a->setObjectName(name);
      window_.addAction(a);
    }
    commands_.shareButton(window_.findChild<QToolButton*>("ToolButton5"), app::cmd::Undo);
    commands_.shareButton(window_.findChild<QToolButton*>("ToolButton10"), app::cmd::Redo);
    workDir_ = QString::fromStdString(dir);
  }

  // Makes a feature over this context and keeps it (peers find it with feature<T>()).
  template <class T, class... Args>
  T& add(Args&&... args) {
    features_.push_back(std::make_unique<T>(*this, std::forward<Args>(args)...));
    return static_cast<T&>(*features_.back());
  }

  QWidget* mainWindow() override { return &window_; }
  QString caption() const override { return QStringLiteral("KLQ Script Editor v.1.0.0"); }
  QString programDir() const override { return QString::fromStdString(dir_ + "/program"); }
  // As the program's: the program folder or, when it is not writable, the user's data
  // folder; while the test made no program folder, `dir` itself.
  QString dataDir() const override {
    const std::string program = programDir().toStdString();
    return QString::fromStdString(isDirectory(program) ? writableDataDir(program) : dir_);
  }
  QString workDir() const override { return workDir_; }
  void setWorkDir(const QString& dir) override { workDir_ = dir; }
  QString gameDir() const override { return QStringLiteral("?"); }
  SettingsStore& settings() override { return store_; }
  Registry& registry() override { return registry_; }
  syntax::ReferenceDatabase& database() override { return db_; }
  const LanguageFile& language() const override { return language_; }
  const CodePage& codePage() const override {
    return CodePage::ofSettings(store_);
  }
  ui::ScriptEditor& editor() override { return *editor_; }
  ui::CurrentDocument& document() override { return document_; }
  ui::SyntaxPanel& syntaxPanel() override { throw std::logic_error("no syntax panel here"); }
  ui::CommentPanel& commentPanel() override { throw std::logic_error("no comment panel here"); }
  app::CommandTable& commands() override { return commands_; }
  app::Progress& progress() override { return *this; }
  void applyLanguage(const QString&) override {}
  void applySettings() override {}
  QWidget* scriptDescrPanel() override { return nullptr; }
  std::vector<app::Feature*> features() override {
    std::vector<app::Feature*> all;
    for (auto& f : features_) all.push_back(f.get());
    return all;
  }

  QTabBar& tabs() { return *tabs_; }
  QMenu& reopenMenu() { return *reopen_; }
  // What the progress facade was told: titles and "end".
  QStringList progressLog;

 private:
  void begin(const QString& title, int) override { progressLog << title; }
  void step(const QString&) override {}
  void position(int) override {}
  void end() override { progressLog << QStringLiteral("end"); }

  std::string dir_;
  Registry registry_;
  SettingsStore store_;
  syntax::ReferenceDatabase db_;
  LanguageFile language_;
  QWidget window_;
  ui::ScriptEditor* editor_;
  QTabBar* tabs_;
  QMenu* reopen_;
  QSpinBox* goTo_;
  QString workDir_;
  ui::CurrentDocument document_;
  app::CommandTable commands_{&window_};
  std::vector<std::unique_ptr<app::Feature>> features_;
};

}  // namespace klq::test
