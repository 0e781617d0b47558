/*
 * Drives the converter window through its widgets and checks the files, message boxes and registry
 * values that result. The fixture fills a temporary folder with scripts and stores it as the last
 * folder, so a window made by open() starts there. A test then selects entries in the file list
 * and calls convertSelected(), which writes through a function the fixture supplies. That function
 * can refuse a file or run a test's own code in the middle of a run. Widgets are found by object
 * name, so renaming one in the window breaks these tests.
 */
#include "converter/ui/FileConverterWindow.h"

#include "platform/Files.h"
#include "platform/Registry.h"
#include "support/ui/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using klq::ui::MsgIcon;

namespace {

const QString kCaption = "KLQ Script Editor v.1.0.0";
const char* kSettingsKey = "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01\\Settings";
const char* kMakerKey = "\\SOFTWARE\\Brightfold\\KLQ_SE";

class ConverterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    scripts = dir.file("scripts");
    dir.write("scripts/a.klq", "XJQE\r\n!?FU1;\r\n");
    // The extension in capitals shows that the filter ignores letter case, and the begin word on
    // the third line makes the header land in the middle of the file.
    dir.write("scripts/B.KLQ", "; note\r\n\r\nXJQE\r\n!?FU2;");
    dir.write("scripts/c.klq", "!?FU3;\nAUTO_PoweredBy=Old\n");
    dir.write("scripts/d.txt", "!?FU4;");
    dir.write("scripts/locked.klq", "!?FU5;");
    // Both keys must be there before open(). Without the maker's key no AUTO_PoweredBy line is
    // written, and without the settings key the folder is not stored on closing; two tests delete
    // one key each to show this.
    registry.openKey(kSettingsKey, true);
    registry.openKey(kMakerKey, true);
    registry.writeString(kSettingsKey, "KLQFileConverterLastDir", scripts);
  }
  // Called by each test after its own changes to the folder or registry, since the window takes
  // its starting folder from there. The writer looks at onWrite on each call, so a test may set or
  // clear it after the window is open. It holds a pointer to the fixture, which therefore has to
  // outlive the window.
  std::unique_ptr<TForm_ReConvertKLQ> open() {
    auto w = std::make_unique<TForm_ReConvertKLQ>(registry, builtIn, kCaption);
    w->setWriter([this](const std::string& p, const std::string& b, std::string* e) {
      if (onWrite) onWrite();
      if (klq::baseName(p) == "locked.klq") {
        *e = "Read-only file system";
        return false;
      }
      return klq::writeFileAtomic(p, b, e);
    });
    return w;
  }
  static QStringList names(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // Sets every entry one way or the other, so an earlier selection is replaced, not extended.
  // Names that are not in the list are ignored without an error.
  static void select(QListWidget* list, const QStringList& which) {
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setSelected(which.contains(list->item(i)->text()));
  }

  // Must stay above registry: members are built in order of declaration, and the registry's path
  // is taken from this folder.
  klq::test::TempDir dir;
  std::string scripts;
  klq::Registry registry{dir.file("registry.reg")};
  const klq::LanguageFile builtIn;
  klq::ui::ScriptedMessages messages;
  std::function<void()> onWrite;
};

TEST_F(ConverterWindow, OpensAtTheLastFolderWithTheFilteredFiles) {
  auto w = open();
  EXPECT_EQ(w->windowTitle(), "KLQ File Converter");
  EXPECT_EQ(w->folder().toStdString(), scripts);
  EXPECT_EQ(w->findChild<QLabel*>("Label1")->text().toStdString(), scripts);
  auto* files = w->findChild<QListWidget*>("FileListBox1");
  // The list is sorted without regard to letter case; by plain character codes B.KLQ would come
  // before a.klq.
  EXPECT_EQ(names(files), (QStringList{"a.klq", "B.KLQ", "c.klq", "locked.klq"}));
  EXPECT_FALSE(w->findChild<QToolButton*>("ToolButton2")->isEnabled());
  EXPECT_EQ(w->findChild<QLabel*>("Label10")->text(), "- - -");
  w->findChild<QComboBox*>("FilterComboBox1")->setCurrentIndex(2);
  EXPECT_EQ(names(files), (QStringList{"a.klq", "B.KLQ", "c.klq", "d.txt", "locked.klq"}));
  w->findChild<QComboBox*>("FilterComboBox1")->setCurrentIndex(1);
  EXPECT_EQ(names(files), (QStringList{"d.txt"}));
}

TEST_F(ConverterWindow, TheFolderTreeChoosesTheWorkingFolder) {
  dir.write("other/x.klq", "");
  auto w = open();
  w->setFolder(QString::fromStdString(dir.path()));
  auto* tree = w->findChild<QTreeWidget*>("DirectoryListBox1");
  QTreeWidgetItem* here = tree->currentItem();
  ASSERT_NE(here, nullptr);
  QStringList children;
  for (int i = 0; i < here->childCount(); ++i) children << here->child(i)->text(0);
  // Only folders appear in the tree. Making the first of them current is enough to change the
  // working folder and refill the file list, without a click or a double click.
  EXPECT_EQ(children, (QStringList{"other", "scripts"}));
  EXPECT_TRUE(names(w->findChild<QListWidget*>("FileListBox1")).isEmpty());
  tree->setCurrentItem(here->child(0));
  EXPECT_EQ(w->folder().toStdString(), dir.file("other"));
  EXPECT_EQ(names(w->findChild<QListWidget*>("FileListBox1")), QStringList{"x.klq"});
  // Every folder above is on the way down from the place that holds it.
  int depth = 0;
  for (QTreeWidgetItem* up = here; up->parent(); up = up->parent()) ++depth;
  EXPECT_GE(depth, 1);
}

TEST_F(ConverterWindow, SelectionDrivesConvertAndFileDetails) {
  auto w = open();
  auto* files = w->findChild<QListWidget*>("FileListBox1");
  auto* convert = w->findChild<QToolButton*>("ToolButton2");
  // Nothing selected: "Invert selection" selects everything.
  w->findChild<QAction*>("InvertSelection1")->trigger();
  EXPECT_EQ(files->selectedItems().size(), 4);
  EXPECT_TRUE(convert->isEnabled());
  w->findChild<QAction*>("InvertSelection1")->trigger();
  EXPECT_TRUE(files->selectedItems().isEmpty());
  EXPECT_FALSE(convert->isEnabled());
  EXPECT_EQ(w->findChild<QLabel*>("Label10")->text(), "- - -");
  files->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);  // a click on a.klq
  EXPECT_TRUE(convert->isEnabled());
  EXPECT_NE(w->findChild<QLabel*>("Label10")->text(), "- - -");
}

TEST_F(ConverterWindow, AfterARunTheSelectionCommandsWorkAgain) {
  auto w = open();
  auto* files = w->findChild<QListWidget*>("FileListBox1");
  auto* selectAll = w->findChild<QAction*>("SelectAll1");
  auto* invert = w->findChild<QAction*>("InvertSelection1");
  EXPECT_TRUE(selectAll->isEnabled());
  select(files, {"a.klq"});
  w->convertSelected();
  // The run clears the selection, which disables the convert button. The two selection commands
  // must stay enabled all the same, or they could not be used to choose files for a second run.
  ASSERT_TRUE(files->selectedItems().isEmpty());
  EXPECT_TRUE(selectAll->isEnabled());
  EXPECT_TRUE(invert->isEnabled());
  selectAll->trigger();
  EXPECT_EQ(files->selectedItems().size(), 4);
  EXPECT_TRUE(w->findChild<QToolButton*>("ToolButton2")->isEnabled());
}

TEST_F(ConverterWindow, TheDoneBoxShowsItsWholeTitle) {
  auto w = open();
  select(w->findChild<QListWidget*>("FileListBox1"), {"a.klq"});
  // The real message box, closed as soon as it is up.
  klq::ui::MessageService::install(nullptr);
  int boxWidth = 0;
  QString title;
  // convertSelected() does not return while the modal box is open, so the box has to be handled
  // from inside its own event loop. The timer looks for it every 10 ms, notes width and title, and
  // accepts it, which lets the call return. It must be started before the run.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxWidth = box->width();
      title = box->windowTitle();
      box->accept();
    }
  });
  poll.start(10);
  w->convertSelected();
  // Puts the scripted messages back before the first check, so that no later box waits for a user.
  klq::ui::MessageService::install(&messages);
  ASSERT_EQ(title, kCaption);
  // The text "Done! 1 files are converted." is short, so a box sized to its text alone could cut
  // the title. The width must hold the title in the application's font with 100 pixels to spare.
  EXPECT_GE(boxWidth, QFontMetrics(QApplication::font()).horizontalAdvance(kCaption) + 100);
}

TEST_F(ConverterWindow, RunConvertsTheSelectedFilesAndCountsOnlyThoseWritten) {
  auto w = open();
  auto* files = w->findChild<QListWidget*>("FileListBox1");
  // The selection is made before c.klq is deleted, so the list still holds the entry and the run
  // meets a file that is gone. Of the four files two are converted, one is missing and one is
  // refused by the writer.
  select(files, {"a.klq", "B.KLQ", "c.klq", "locked.klq"});
  klq::test::removeTree(dir.file("scripts/c.klq"));  // deleted after it was selected
  w->convertSelected();

  EXPECT_EQ(dir.read("scripts/a.klq"), "XJQE \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \n!?FU1; \r");
  EXPECT_EQ(dir.read("scripts/B.KLQ"),
            "; note \n \nXJQE \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \n!?FU2; \r");
  EXPECT_EQ(dir.read("scripts/locked.klq"), "!?FU5;");
  EXPECT_EQ(dir.read("scripts/d.txt"), "!?FU4;");

  // The refused write raises an error box of its own during the run; the missing file is named
  // only in the closing summary. That makes two boxes, not three.
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].text.toStdString(),
            "Error at opening the file \"" + dir.file("scripts/locked.klq") + "\"!");
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(messages.shown[0].title, kCaption);
  EXPECT_EQ(messages.shown[1].icon, MsgIcon::Information);
  EXPECT_EQ(messages.shown[1].text.toStdString(),
            "Done! 2 files are converted.\n\n2 files were skipped:\n" + dir.file("scripts/c.klq") +
                ": not found\n" + dir.file("scripts/locked.klq") +
                ": cannot be written (Read-only file system)");

  EXPECT_TRUE(files->selectedItems().isEmpty());
  EXPECT_FALSE(w->findChild<QToolButton*>("ToolButton2")->isEnabled());
  // The window is not shown in this test, so isVisible() would be false in any case. isVisibleTo()
  // tells whether the panel itself has been hidden.
  EXPECT_FALSE(w->findChild<QWidget*>("Panel2")->isVisibleTo(w.get()));
  EXPECT_EQ(w->findChild<QLabel*>("Label10")->text(), "- - -");
  EXPECT_TRUE(w->findChild<QLabel*>("Label7")->text().isEmpty());
}

TEST_F(ConverterWindow, WithoutTheMakersKeyNoPoweredByLineIsWritten) {
  registry.deleteKey(kMakerKey);
  auto w = open();
  select(w->findChild<QListWidget*>("FileListBox1"), {"a.klq"});
  w->convertSelected();
  EXPECT_EQ(dir.read("scripts/a.klq"), "XJQE \n!?FU1; \r");
}

TEST_F(ConverterWindow, CloseIsRefusedDuringARunAndStoresTheFolderAfterwards) {
  auto w = open();
  w->show();
  select(w->findChild<QListWidget*>("FileListBox1"), {"a.klq", "B.KLQ"});
  // Starts as true so that the check also fails if the writer is not called at all. The first
  // refused close() turns it false, and the && then keeps later writes from trying again.
  bool closedDuringRun = true;
  onWrite = [&] { closedDuringRun = closedDuringRun && w->close(); };
  w->convertSelected();
  EXPECT_FALSE(closedDuringRun);
  EXPECT_TRUE(w->isVisible());
  onWrite = nullptr;

  // Moves away from the folder the window opened with, so the stored value shows that closing
  // saves the current folder and does not just leave the old entry.
  w->setFolder(QString::fromStdString(dir.path()));
  EXPECT_TRUE(w->close());
  EXPECT_EQ(registry.readString(kSettingsKey, "KLQFileConverterLastDir"), dir.path());
}

TEST_F(ConverterWindow, WithoutTheSettingsKeyTheFolderIsNotStored) {
  registry.deleteKey(kSettingsKey);
  auto w = open();
  w->show();
  EXPECT_TRUE(w->close());
  // Closing must not create the missing key just to store the folder.
  EXPECT_FALSE(registry.keyExists(kSettingsKey));
}

}  // namespace
