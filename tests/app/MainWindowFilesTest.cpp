// The main window's file commands as the user meets them: the save dialog, names typed
// without an extension, and names given relative to the current folder.
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QListView>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "MainFormFixture.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"

namespace klq::test {
namespace {

using ui::MsgAnswer;
using ui::MsgButtons;
using ui::MsgIcon;

// The tests run the main window's file commands and check what the user would meet: the suggested
// name, the listed files, the question before a replacement and the resulting paths. Each test
// writes its scripts into a temporary folder before starting the form. Two of them inspect the
// real save dialog, one feeds queued answers to scripted dialogs and message boxes, and the last
// passes a relative path on the command line.
class MainWindowFiles : public MainFormFixture {
 protected:
  // Runs `command` with the real save dialog; `look` sees the dialog as it opens, then the
  // dialog is cancelled.
  void withSaveDialog(const char* command, const std::function<void(QFileDialog*)>& look) {
    bool seen = false;
    // The command does not return while its dialog is open, so the dialog has to be handled by a
    // timer firing inside the modal event loop. The timer must therefore be running before the
    // command starts.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || seen) return;
      // Set before the callback, so that it runs at most once even if it processes events itself.
      seen = true;
      look(dialog);
      dialog->reject();
    });
    poll.start(10);
    form_->commands().run(command);
    EXPECT_TRUE(seen) << "no save dialog";
  }
  static QString typedName(QFileDialog* dialog) {
    // This is the object name inside Qt's own dialog. Without such a child the result is an empty
    // string, which fails the name comparison.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    return edit ? edit->text() : QString();
  }
  TempDir scripts_;
};

TEST_F(MainWindowFiles, SaveDialogOffersTheDocumentsNameExactly) {
  for (const char* name : {"my.klq", "notes.txt", "Mixed.Klq"}) {
    const std::string path = scripts_.write(name, "XJQE \r");
    start({QString::fromStdString(path)});
    QString offered;
    withSaveDialog("Save1", [&](QFileDialog* d) { offered = typedName(d); });
    EXPECT_EQ(offered.toStdString(), name);
    finish();
  }
}

TEST_F(MainWindowFiles, SaveDialogListsScriptsWhateverTheirLetterCase) {
  scripts_.write("upper.KLQ", "XJQE \r");
  scripts_.write("lower.klq", "XJQE \r");
  scripts_.write("mixed.Klq", "XJQE \r");
  scripts_.write("other.txt", "text\r\n");
  const std::string path = scripts_.file("upper.KLQ");
  start({QString::fromStdString(path)});
  QStringList listed;
  withSaveDialog("Save1", [&](QFileDialog* d) {
    auto* view = d->findChild<QListView*>("listView");
    // A failed assertion leaves only this lambda. The dialog is still rejected, and the test goes
    // on to fail on the empty list.
    ASSERT_NE(view, nullptr);
    // The dialog's file model loads folders in the background, so the rows may arrive after the
    // dialog opens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 3; }, 3000));
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
      listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
  });
  listed.sort();
  EXPECT_EQ(listed, QStringList({"lower.klq", "mixed.Klq", "upper.KLQ"}));
}

TEST_F(MainWindowFiles, ANameTypedWithoutExtensionAsksBeforeReplacingTheScript) {
  const std::string existing = scripts_.write("foo.klq", "old script \r");
  start();
  ui::ScriptedFileDialogs dialogs;
  form_->editor()->setText("XJQE\r\n!!IF:M^new^;");

  // No: the file stays; the dialog comes again with the full name.
  dialogs.answers.push_back(QString::fromStdString(scripts_.file("foo")));
  messages_.answers.push_back(MsgAnswer::No);
  form_->commands().run(klq::app::cmd::Save);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Question);
  EXPECT_EQ(messages_.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_TRUE(messages_.shown[0].text.contains(QString::fromStdString(existing)));
  EXPECT_EQ(readFile(existing), "old script \r");
  ASSERT_EQ(dialogs.askedDirs.size(), 2u);
  EXPECT_EQ(dialogs.askedDirs[1].toStdString(), existing);

  // Yes: replaced.
  dialogs.answers.push_back(QString::fromStdString(scripts_.file("foo")));
  messages_.answers.push_back(MsgAnswer::Yes);
  form_->commands().run(klq::app::cmd::Save);
  EXPECT_NE(readFile(existing)->find("!!IF:M^new^;"), std::string::npos);
  EXPECT_EQ(form_->documentPath().toStdString(), existing);

  // A new name needs no question.
  dialogs.answers.push_back(QString::fromStdString(scripts_.file("fresh")));
  form_->commands().run(klq::app::cmd::Save);
  // The count is cumulative: one question from No and one from Yes, so still two means that saving
  // "fresh" asked nothing.
  EXPECT_EQ(messages_.shown.size(), 2u);
  EXPECT_TRUE(pathExists(scripts_.file("fresh.klq")));
}

TEST_F(MainWindowFiles, ARelativePathOnTheCommandLineIsStoredAbsolute) {
  const std::string script = scripts_.write("sub/rel.klq", "XJQE \r");
  const auto oldCwd = std::filesystem::current_path();
  // The current folder belongs to the whole process. It is put back right after the start, so the
  // checks below hold only if the path was resolved during startup.
  std::filesystem::current_path(scripts_.path());
  start({"sub/../sub/rel.klq"});
  std::filesystem::current_path(oldCwd);

  EXPECT_EQ(form_->documentPath().toStdString(), script);
  // The work folder ends with a separator: ".../sub/" plus "rel.klq" gives the full path, with the
  // "sub/.." detour gone.
  EXPECT_EQ(form_->workDir().toStdString() + "rel.klq", script);
  ASSERT_FALSE(form_->reopenMenu()->actions().isEmpty());
  EXPECT_EQ(form_->reopenMenu()->actions().first()->text().toStdString(), script);
  finish();
  EXPECT_EQ(registry().readString(app::keys::settings(), "LastFile"), script);
}

}  // namespace
}  // namespace klq::test
