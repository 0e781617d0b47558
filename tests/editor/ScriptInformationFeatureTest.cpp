// The script information editor and window in the main window.
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "app/FeatureTestHelpers.h"
#include "app/MainFormFixture.h"
#include "editor/ui/DocumentInformationWindow.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "editor/ui/ScriptInformationEditor.h"
#include "settings/SettingsStore.h"

namespace klq::test {
namespace {

using app::cmd::DocumentInformation;
using app::cmd::EditScriptInformation;

// Starts and activates the main form before each test. A test then sets the text through editor(),
// registers a dialog handler and runs the command that opens the dialog.
class ScriptInformationWindows : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    start();
    activate();
  }
  ui::ScriptEditor* editor() { return form_->editor(); }
};

TEST_F(ScriptInformationWindows, WindowShowsRowsAndCopiesThem) {
  editor()->setText("XJQE\r\nauto_scriptname=Demo\r\nAUTO_CommentForFlag11=eleven\r\nAUTO_CommentForFlag12=twelve");
  Registry reg = registry();
  // Flags are listed up to one past this limit: with 10 stored, flag 11 is shown and flag 12 is
  // left out. The value is stored after the form has started, so it counts only if it is read
  // later, when the window opens.
  klq::SettingsStore(reg, programDir()).setInt(klq::Setting::AboutScriptDialogue_MaxFlagNumber, 10);
  QString copied, title, name, undo;
  QStringList flags;
  bool seen = false;
  // The handler has to be registered before the command runs, because the modal dialog keeps the
  // command from returning until it closes. What the checks need is copied into locals while the
  // window is open.
  whenModal<ui::TInfoScriptForm>(
      [&](ui::TInfoScriptForm& w) {
        title = w.windowTitle();
        name = w.findChild<QLabel*>("Value2")->text();
        undo = w.findChild<QLabel*>("Value11")->text();
        for (int i = 0; i < w.FlagList->count(); ++i) flags << w.FlagList->item(i)->text();
        w.findChild<QPushButton*>("CopyButton")->click();
        copied = QApplication::clipboard()->text();
        QTest::keyClick(&w, Qt::Key_Escape);
      },
      &seen);
  form_->commands().run(DocumentInformation);
  ASSERT_TRUE(seen);
  EXPECT_EQ(title, form_->windowTitle() + ": About document");
  EXPECT_EQ(name, "Demo ");
  // setText counts as one undo step, hence the undo count of 1 that ends the copied text; opening
  // the window adds none.
  EXPECT_EQ(undo, QString::number(editor()->undoCount()) + " ");
  EXPECT_EQ(flags, QStringList{" Flag # 11:  \"eleven\";"});
  EXPECT_TRUE(copied.startsWith(" File name: Untitled \r\n Script name: Demo \r\n")) << copied.toStdString();
  EXPECT_TRUE(copied.contains(" Comments for flags: \r\n Flag # 11:  \"eleven\";\r\n\r\n Symbols: ")) << copied.toStdString();
  EXPECT_TRUE(copied.endsWith(" Undo count: 1 \r\n Redo count: 0 "));

  // The first activation's command opens the same window.
  seen = false;
  // The flag is cleared first so that the earlier window cannot satisfy the check.
  whenModal<ui::TInfoScriptForm>([](ui::TInfoScriptForm& w) { w.reject(); }, &seen);
  form_->commands().run(app::cmd::ScriptInformationAtStart);
  EXPECT_TRUE(seen);
}

TEST_F(ScriptInformationWindows, APathTheCodePageCannotHoldShowsQuestionMarks) {
  TempDir dir;
  // U+0416 takes two bytes in UTF-8 but is one character, so the copied path holds a single
  // question mark.
  const std::string path = dir.write("\u0416ok.klq", "XJQE\r\n");
  ASSERT_TRUE(form_->context().feature<ui::ScriptFiles>()->OpenDocument(QString::fromStdString(path)));
  QString copied;
  bool seen = false;
  whenModal<ui::TInfoScriptForm>(
      [&](ui::TInfoScriptForm& w) {
        w.findChild<QPushButton*>("CopyButton")->click();
        copied = QApplication::clipboard()->text();
        w.reject();
      },
      &seen);
  form_->commands().run(DocumentInformation);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(copied.startsWith(" File name: " + QString::fromStdString(dir.path()) + "/?ok.klq \r\n"))
      << copied.toStdString();
}

TEST_F(ScriptInformationWindows, ALongValueIsElidedAndTheWindowStaysOnTheScreen) {
  const std::string longName(3600, 'n');
  // Unshortened, the name would stretch a label row and the flag comment a list row; neither may
  // set the width of the window.
  editor()->setText("XJQE\r\nAUTO_ScriptName=" + longName + "\r\nAUTO_CommentForFlag1=" + std::string(2000, 'c'));
  QSize size, available;
  QString shown, tip;
  QRect okButton;
  bool seen = false;
  whenModal<ui::TInfoScriptForm>(
      [&](ui::TInfoScriptForm& w) {
        size = w.size();
        available = w.screen()->availableGeometry().size();
        auto* value = w.findChild<QLabel*>("Value2");
        shown = value->text();
        tip = value->toolTip();
        // mapTo gives the button's corner in window coordinates, whatever widget it sits in, so
        // the rectangle can be compared with the window's own.
        okButton = QRect(w.findChild<QPushButton*>("OkButton")->mapTo(&w, QPoint(0, 0)),
                         w.findChild<QPushButton*>("OkButton")->size());
        w.reject();
      },
      &seen);
  form_->commands().run(DocumentInformation);
  ASSERT_TRUE(seen);
  EXPECT_LE(size.width(), available.width());
  EXPECT_LE(size.height(), available.height());
  EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(okButton)) << okButton.x() << " " << size.width();
  // The label's text itself is shortened with an ellipsis (U+2026), while the tooltip keeps all
  // 3600 characters and the space that ends a row's value.
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  EXPECT_EQ(tip.toStdString(), longName + " ");
}

TEST_F(ScriptInformationWindows, EditorOnANewScriptWritesTheHeaderBelowTheBeginWord) {
  editor()->setText("XJQE\r\n!?FU1;");
  const int before = editor()->lineCount();
  QString offeredName, offeredVersion;
  bool seen = false;
  whenModal<ui::TVersionForm>(
      [&](ui::TVersionForm& w) {
        offeredName = w.EditName->text();
        offeredVersion = w.EditVersion->text();
        w.EditAuthor->setText("Author Name");
        w.EditKLQVer->clear();  // an emptied box writes nothing
        QTest::keyClick(w.EditLang, Qt::Key_Return);
      },
      &seen);
  form_->commands().run(EditScriptInformation);
  ASSERT_TRUE(seen);
  EXPECT_EQ(offeredName, "Untitled");
  EXPECT_EQ(offeredVersion, "1.0.0");
  // Six fields less the emptied one give five new lines. The assertion stops the test before lines
  // b + 1 to b + 5 are read.
  ASSERT_EQ(editor()->lineCount(), before + 5);
  const int b = [&] {
    for (int i = 1; i <= editor()->lineCount(); ++i)
      if (editor()->line(i).find("XJQE") != std::string::npos) return i;
    return 0;
  }();
  ASSERT_GT(b, 0);
  // rfind from position 0 matches only at the start of the line. The test does not fix the
  // language and date values, so just their keys are compared.
  EXPECT_EQ(editor()->line(b + 1).rfind("AUTO_ScriptLanguage=", 0), 0u);
  EXPECT_EQ(editor()->line(b + 2), "AUTO_ScriptAuthor=Author Name");
  EXPECT_EQ(editor()->line(b + 3).rfind("AUTO_ScriptDate=", 0), 0u);
  EXPECT_EQ(editor()->line(b + 4), "AUTO_ScriptVersion=1.0.0");
  EXPECT_EQ(editor()->line(b + 5), "AUTO_ScriptName=Untitled");

  // Cancel (Escape) changes nothing.
  const std::string text = editor()->text();
  // The header lines from the first OK are part of the saved text, so Escape must neither repeat
  // nor change them.
  whenModal<ui::TVersionForm>([](ui::TVersionForm& w) { QTest::keyClick(&w, Qt::Key_Escape); });
  form_->commands().run(EditScriptInformation);
  EXPECT_EQ(editor()->text(), text);
}

}  // namespace
}  // namespace klq::test
