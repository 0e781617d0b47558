#pragma once
// A main window started in a temporary program folder with its own settings store.
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/MainWindow.h"
#include "platform/Registry.h"
#include "support/ui/ScriptedDialogs.h"
#include "support/FixtureProgram.h"
#include "support/TempDir.h"

namespace klq::test {

class MainFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldXdg_ = old;
    ::setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    // File associations that a test applies go to a folder of the test's own.
    if (const char* old = std::getenv("XDG_DATA_HOME")) oldData_ = old;
    ::setenv("XDG_DATA_HOME", (config_.path() + "/data").c_str(), 1);
    // Recovery copies and kept old contents too.
    if (const char* old = std::getenv("XDG_STATE_HOME")) oldState_ = old;
    ::setenv("XDG_STATE_HOME", (config_.path() + "/state").c_str(), 1);
    // The shipped sample database loads without warnings.
    std::filesystem::copy(KLQ_SOURCE_DIR "/data/SYNTAX", program_.dir() + "/SYNTAX",
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    form_.reset();
    if (oldXdg_)
      ::setenv("XDG_CONFIG_HOME", oldXdg_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    if (oldData_)
      ::setenv("XDG_DATA_HOME", oldData_->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    if (oldState_)
      ::setenv("XDG_STATE_HOME", oldState_->c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
  }

  TMainForm& start(const QStringList& args = {}) {
    form_ = std::make_unique<TMainForm>(QString::fromStdString(program_.dir()), args);
    return *form_;
  }
  // Shows the window and makes it active, as the user sees it after start-up.
  void activate() {
    // The first run's settings dialog is modal; tests that are not about it skip it.
    if (quietFirstRun_ && form_->startNum() == 1) form_->commands().replaceForTest(app::cmd::Settings, [] {});
    form_->show();
    QApplication::setActiveWindow(form_.get());
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }
  // Closes the modal window with this object name, if one is up; true when it did.
  static bool closeModal(const QString& name) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != name) return false;
    modal->close();
    return true;
  }
  // Sends a key where a user's key press goes: the focused control.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != form_.get()) target = form_.get();
    QTest::keyClick(target, k, mods);
  }
  // Ends the window as the program does: its destruction writes the shutdown settings.
  void finish() { form_.reset(); }

  // The settings as the program keeps them: what a running window holds back until its
  // next write of the file is written first.
  Registry registry() const {
    if (form_) form_->registry().flush();
    return Registry(config_.path() + "/klq-se/registry.reg");
  }
  std::string programDir() const { return program_.dir(); }

  TempDir config_;
  FixtureProgram program_;
  ui::ScriptedMessages messages_;
  std::unique_ptr<TMainForm> form_;
  bool quietFirstRun_ = true;

 private:
  std::optional<std::string> oldXdg_;
  std::optional<std::string> oldData_;
  std::optional<std::string> oldState_;
};

}  // namespace klq::test
