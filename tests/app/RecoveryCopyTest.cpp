// Unsaved changes kept in a recovery copy, the copy offered at the next start, and the
// end of the program by a signal (no questions, exit 0, settings and copy written).
#include <QProcess>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "MainFormFixture.h"
#include "app/RecoveryCopy.h"
#include "app/RecoveryFile.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "platform/Files.h"
#include "settings/SettingsStore.h"

namespace klq::test {
namespace {

using ui::MsgAnswer;

std::vector<std::string> copiesIn(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".klq-recovery") out.push_back(e.path().string());
  return out;
}

class RecoveryCopyTest : public MainFormFixture {
 protected:
  app::RecoveryCopy& recovery() { return *form_->context().feature<app::RecoveryCopy>(); }
  ui::ScriptEditor& editor() { return *form_->editor(); }
  TempDir scripts_;
};

TEST_F(RecoveryCopyTest, UnsavedChangesAreKeptAndTheCopyGoesWhenNothingIsUnsaved) {
  const std::string path = scripts_.write("gold.klq", "XJQE \r");
  start({QString::fromStdString(path)});
  recovery().refresh();
  EXPECT_TRUE(copiesIn(app::recoveryDir()).empty());  // nothing unsaved: no copy

  editor().setText("XJQE\r\nMore gold for you\r\n");
  recovery().refresh();
  std::vector<std::string> copies = copiesIn(app::recoveryDir());
  ASSERT_EQ(copies.size(), 1u);
  auto record = app::parseRecovery(*readFile(copies[0]));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->path, path);
  EXPECT_EQ(record->text, editor().text());

  // Saved: nothing is unsaved any more.
  ASSERT_TRUE(form_->context().feature<ui::ScriptFiles>()->quickSave());
  recovery().refresh();
  EXPECT_TRUE(copiesIn(app::recoveryDir()).empty());

  // A clean close (the user chose not to keep the changes) removes it as well.
  editor().setText("XJQE\r\nthrown away\r\n");
  recovery().refresh();
  ASSERT_EQ(copiesIn(app::recoveryDir()).size(), 1u);
  finish();
  EXPECT_TRUE(copiesIn(app::recoveryDir()).empty());
  EXPECT_EQ(scripts_.read("gold.klq").find("thrown away"), std::string::npos);
}

TEST_F(RecoveryCopyTest, ACopyLeftByASignalIsOfferedRestoredOrDiscarded) {
  const std::string path = scripts_.write("gold.klq", "XJQE \r");
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    start({QString::fromStdString(path)});
    activate();
    editor().setText("XJQE\r\nMore gold for you\r\n");
    const std::string unsaved = editor().text();
    form_->endBySignal();  // as the signal handler does before the process ends
    finish();
    ASSERT_EQ(copiesIn(app::recoveryDir()).size(), 1u);
    EXPECT_EQ(scripts_.read("gold.klq"), "XJQE \r");  // nothing was saved without asking

    messages_.shown.clear();
    messages_.answers = {answer};
    start();
    activate();
    ASSERT_FALSE(messages_.shown.empty());
    EXPECT_NE(messages_.shown[0].text.indexOf("gold.klq"), -1) << messages_.shown[0].text.toStdString();
    if (answer == MsgAnswer::Yes) {
      EXPECT_EQ(form_->document().path().toStdString(), path);
      EXPECT_EQ(editor().text(), unsaved);
      EXPECT_TRUE(editor().canUndo());  // unsaved changes again: a save writes them
      ASSERT_TRUE(form_->context().feature<ui::ScriptFiles>()->quickSave());
      EXPECT_NE(scripts_.read("gold.klq").find("More gold for you"), std::string::npos);
    } else {
      EXPECT_FALSE(editor().canUndo());
    }
    finish();
    EXPECT_TRUE(copiesIn(app::recoveryDir()).empty());
  }
}

TEST_F(RecoveryCopyTest, ACopyOfARunningProgramIsNotOffered) {
  app::RecoverySlot running;
  ASSERT_TRUE(running.write({"/somewhere/else.klq", false, "text"}));
  start();
  activate();
  EXPECT_TRUE(messages_.shown.empty());
  finish();
  EXPECT_TRUE(running.exists());
}

// A library item holding a zero byte is refused as a script is: the message says why
// and the document in the editor stays.
TEST_F(RecoveryCopyTest, ALibraryItemHoldingZeroBytesIsNotOpened) {
  const std::string wide("T\0i\0t\0l\0e\0=\0x\0\r\0\n\0", 18);
  const std::string item = scripts_.write("wide.klql", wide);
  const std::string path = scripts_.write("gold.klq", "XJQE \r");
  start({QString::fromStdString(path)});
  messages_.shown.clear();
  EXPECT_FALSE(form_->context().feature<ui::ScriptFiles>()->OpenDocument(QString::fromStdString(item)));
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_NE(messages_.shown[0].text.indexOf("holds zero bytes"), -1) << messages_.shown[0].text.toStdString();
  EXPECT_EQ(form_->document().path().toStdString(), path);
  EXPECT_FALSE(form_->document().isLibraryItem());
  EXPECT_EQ(scripts_.read("wide.klql"), wide);
}

// The settings file is written once at the end of the start-up, then only when the user
// applies settings and at the end.
TEST_F(RecoveryCopyTest, SettingsAreWrittenAtStartAndAtTheEnd) {
  start();
  activate();
  EXPECT_EQ(registry().readInt32(settingsKeyPath(SettingsKey::Settings), "StartNum"), 1);
  const std::string file = config_.path() + "/klq-se/registry.reg";
  const std::string atStart = *readFile(file);
  form_->settingsStore().setString(Setting::LastWorkDir, "/tmp/somewhere");
  EXPECT_EQ(form_->settingsStore().getString(Setting::LastWorkDir), "/tmp/somewhere");
  EXPECT_EQ(*readFile(file), atStart);
  form_->applySettings();
  EXPECT_EQ(registry().readString(settingsKeyPath(SettingsKey::Settings), "LastWorkDir"), "/tmp/somewhere");
  finish();
  EXPECT_TRUE(registry().readInt32(settingsKeyPath(SettingsKey::Sizes), "MWinWidth").has_value());
}

// Whether the process has a handler for the signal (its "SigCgt" mask).
bool catchesSignal(pid_t pid, int sig) {
  std::optional<std::string> status = readFile("/proc/" + std::to_string(pid) + "/status");
  if (!status) return false;
  const std::size_t at = status->find("SigCgt:");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::strtoull(status->c_str() + at + 7, nullptr, 16);
  return (mask >> (sig - 1)) & 1;
}

// The built program, ended by each signal at two moments: during its start-up, and once
// its window is up (a first start, whose settings dialog is modal). It ends at once,
// asks nothing and exits with 0; once its window was up, its settings are written.
TEST(ProgramSignals, TermHupAndIntEndTheProgramAtAnyMoment) {
  const QString exe = QStringLiteral(KLQ_PROGRAM_DIR "/klq-se");
  if (!pathExists(exe.toStdString())) GTEST_SKIP() << "klq-se is not built";
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    for (bool windowUp : {false, true}) {
      SCOPED_TRACE(std::to_string(sig) + (windowUp ? " window up" : " starting"));
      TempDir home;
      const std::string settings = home.path() + "/config/klq-se/registry.reg";
      QProcess program;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert("HOME", QString::fromStdString(home.path()));
      env.insert("XDG_CONFIG_HOME", QString::fromStdString(home.path() + "/config"));
      env.insert("XDG_DATA_HOME", QString::fromStdString(home.path() + "/data"));
      env.insert("XDG_STATE_HOME", QString::fromStdString(home.path() + "/state"));
      env.insert("QT_QPA_PLATFORM", "offscreen");
      program.setProcessEnvironment(env);
      program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      program.start(exe, {});
      ASSERT_TRUE(program.waitForStarted(10000));
      const pid_t pid = pid_t(program.processId());
      // Before its first line runs, no program can act on a signal: wait for the handler.
      bool caught = false;
      for (int i = 0; i < 600 && !caught; ++i) {
        caught = catchesSignal(pid, sig);
        if (!caught) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_TRUE(caught) << "no handler for the signal";
      if (windowUp) {
        // The settings file is written once the start-up is done.
        bool up = false;
        for (int i = 0; i < 600 && !up; ++i) {
          up = pathExists(settings);
          if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(up) << "the program did not finish its start-up";
      }
      ASSERT_EQ(::kill(pid, sig), 0);
      const bool ended = program.waitForFinished(10000);
      if (!ended) program.kill();
      ASSERT_TRUE(ended) << "the program did not end";
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.exitCode(), 0);
      if (windowUp) {
        std::optional<std::string> written = readFile(settings);
        ASSERT_TRUE(written);
        EXPECT_NE(written->find("\"MWinWidth\""), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace klq::test
