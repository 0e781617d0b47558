/*
 * Builds the tab of path boxes and moves their texts to and from the settings store. One fixed row
 * list drives it: build() makes a box for each row in that order and box() finds a row's box by
 * its position, so boxes_ and the row list must stay parallel. A null row stands for the library
 * folder throughout. load() fills the boxes, the pickers change only the text of a box, and
 * apply() adjusts the texts, shows the result and stores it. load() and apply() do nothing until
 * widget() has built the page.
 */
#include "settings/ui/PathsPage.h"
#include "platform/ui/QtText.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Files.h"
#include "platform/ui/Dialogs.h"
#include "settings/ExternalTools.h"
#include "settings/SettingsDialogRules.h"
#include "settings/SettingsStore.h"
#include "settings/ui/PageTexts.h"

namespace klq::ui {

namespace {

// The library folder's box: the fourth from the top, between the programs' boxes.
constexpr int kLibraryPosition = 3;
const char* const kLibraryBox = "Edit3";
const char* const kLibraryCaptionKey = "GroupBox4";
const char* const kLibraryPickerTitle = "Select Directory";

const char* const kLauncherPickerTitle = "Set the launcher of Windows programs";

// The boxes from the top: a program of the Tools menu each, and the library folder
// (nullptr).
std::vector<const klq::ExternalTool*> pageRows() {
  // The rows point into the table behind externalTools(), so that table must outlive the static
  // list in pathBoxes() and its elements must not move.
  std::vector<const klq::ExternalTool*> rows;
  for (const klq::ExternalTool& tool : klq::externalTools()) rows.push_back(&tool);
  std::sort(rows.begin(), rows.end(), [](const klq::ExternalTool* a, const klq::ExternalTool* b) {
    return a->pagePosition < b->pagePosition;
  });
  // Inserting beyond end() is undefined, hence the clamp. With five tools the null row lands at
  // index 3, after three programs; with two tools it would land at index 2, the end.
  const auto at = std::min<std::size_t>(kLibraryPosition, rows.size());
  rows.insert(rows.begin() + std::ptrdiff_t(at), nullptr);
  return rows;
}

// Sorted once, at the first call, so that build() and box() see the same order for the whole run.
const std::vector<const klq::ExternalTool*>& pathBoxes() {
  static const std::vector<const klq::ExternalTool*> rows = pageRows();
  return rows;
}

const char* boxOf(const klq::ExternalTool* row) { return row ? row->pathBox : kLibraryBox; }

}  // namespace

QString PathsPage::title() const { return settingsText(ctx_, "Page2"); }

// page_ is a QPointer: when the dialog that owns the page is destroyed it turns null, and the next
// showing builds a fresh page.
QWidget* PathsPage::widget(QWidget* parent) {
  if (!page_) build(parent);
  return page_;
}

// Rows are matched by pointer, so a program must be passed as the element of externalTools()
// itself; a copy is not found and gives null. The page must be built, since the position found is
// used directly as an index into boxes_.
QLineEdit* PathsPage::box(const klq::ExternalTool* row) const {
  const auto& rows = pathBoxes();
  const auto at = std::find(rows.begin(), rows.end(), row);
  return at == rows.end() ? nullptr : boxes_[std::size_t(at - rows.begin())];
}

void PathsPage::build(QWidget* parent) {
  page_ = new QWidget(parent);
  page_->setObjectName("TabSheet1");
  auto* layout = new QVBoxLayout(page_);
  // The old pointers died with the previous page. If they stayed, the new boxes would queue up
  // behind them and box() would return dead ones.
  boxes_.clear();
  for (const klq::ExternalTool* row : pathBoxes()) {
    const char* captionKey = row ? row->pathCaptionKey : kLibraryCaptionKey;
    auto* group = new QGroupBox(groupCaption(ctx_, captionKey), page_);
    auto* line = new QHBoxLayout(group);
    line->setContentsMargins(5, 2, 5, 4);
    auto* edit = new QLineEdit(group);
    edit->setObjectName(boxOf(row));
    edit->setAccessibleName(settingsText(ctx_, captionKey));
    boxes_.push_back(edit);
    auto* pick = new QToolButton(group);
    pick->setObjectName(QString(boxOf(row)) + "Picker");
    pick->setText("...");
    pick->setAccessibleName(row ? row->pickerTitle : kLibraryPickerTitle);
    line->addWidget(edit, 1);
    line->addWidget(pick);
    layout->addWidget(group);
    // With page_ as the context the connection ends with the page, while the row pointer stays
    // valid because it comes from the static list.
    QObject::connect(pick, &QToolButton::clicked, page_, [this, row] {
      if (row)
        pickProgram(*row);
      else
        pickLibrary();
    });
  }
  // The launcher that starts the game's Windows programs, with their paths.
  auto* group = new QGroupBox(groupCaption(ctx_, "GroupBox13"), page_);
  group->setObjectName("GroupBox13");
  auto* line = new QHBoxLayout(group);
  line->setContentsMargins(5, 2, 5, 4);
  launcher_ = new QLineEdit(group);
  launcher_->setObjectName("EditLauncher");
  launcher_->setAccessibleName(settingsText(ctx_, "GroupBox13"));
  // The same name that apply() stores for an empty box.
  launcher_->setPlaceholderText("wine");
  auto* pick = new QToolButton(group);
  pick->setObjectName("EditLauncherPicker");
  pick->setText("...");
  pick->setAccessibleName(kLauncherPickerTitle);
  line->addWidget(launcher_, 1);
  line->addWidget(pick);
  layout->addWidget(group);
  QObject::connect(pick, &QToolButton::clicked, page_, [this] { pickLauncher(); });
  layout->addStretch(1);
}

// Starts in the folder of the executable the current text leads to: if /opt/w/wine is found, the
// dialog starts in /opt/w. With nothing found it starts in /usr/bin.
void PathsPage::pickLauncher() {
  QLineEdit* edit = launcher_;
  const QString found = QString::fromStdString(klq::findExecutable(bytesOf(edit->text())));
  const QString start = found.isEmpty() ? QStringLiteral("/usr/bin") : QFileInfo(found).path();
  const QString chosen = FileDialogService::current().openFile(page_->window(), kLauncherPickerTitle, start,
                                                               "All files (*)");
  if (!chosen.isEmpty()) edit->setText(chosen);
}

// What a box shows can differ from what is stored, because the opening rules also weigh the game
// folder and, for the library, the program folder and the user's own library. Storing is left to
// apply().
void PathsPage::load() {
  if (!page_) return;
  klq::SettingsStore& store = ctx_.settings();
  const std::string gameDir = bytesOf(ctx_.gameDir());
  for (const klq::ExternalTool* row : pathBoxes()) {
    std::string path;
    if (row) {
      path = klq::toolPathAtOpening(store.findString(row->pathSetting), gameDir, *row);
    } else {
      path = klq::libraryPathAtOpening(store.findString(klq::Setting::PathToLibrary),
                                       bytesOf(ctx_.programDir()), gameDir, userLibrary());
    }
    box(row)->setText(textOf(path));
  }
  launcher_->setText(textOf(store.getString(klq::Setting::WindowsLauncher)));
}

// Each adjusted path goes back into its box before it is stored, so box and setting agree when the
// dialog stays open after "Apply".
void PathsPage::apply() {
  if (!page_) return;
  klq::SettingsStore& store = ctx_.settings();
  for (const klq::ExternalTool* row : pathBoxes()) {
    QLineEdit* edit = box(row);
    if (row) {
      const std::string path = klq::toolPathAtApply(bytesOf(edit->text()));
      edit->setText(textOf(path));
      store.setString(row->pathSetting, path);
    } else {
      const std::string path = klq::libraryPathAtApply(bytesOf(edit->text()), bytesOf(ctx_.programDir()), userLibrary());
      edit->setText(textOf(path));
      store.setString(klq::Setting::PathToLibrary, path);
    }
  }
  // An empty box means the usual launcher.
  QLineEdit* launcher = launcher_;
  // Blanks around the name are dropped: " wine64 " becomes "wine64", and a box with only blanks
  // counts as empty.
  const QString name = launcher->text().trimmed().isEmpty() ? QStringLiteral("wine") : launcher->text().trimmed();
  launcher->setText(name);
  store.setString(klq::Setting::WindowsLauncher, bytesOf(name));
}

std::string PathsPage::userLibrary() const {
  // The library feature makes it at start; here it is only named.
  return klq::joinPath(bytesOf(ctx_.dataDir()), "Library");
}

// The start folder may come from another program's box, the one named by pickerStartsAt; without
// such a program the tool's own box serves.
void PathsPage::pickProgram(const klq::ExternalTool& tool) {
  const klq::ExternalTool* from = klq::externalToolByCommand(tool.pickerStartsAt);
  QLineEdit* fromBox = box(from ? from : &tool);
  QString folder = QFileInfo(fromBox->text()).path();
  // A box with /games/a/run.exe starts the dialog in /games/a if that is a directory; an empty box
  // or a vanished folder falls back to the program folder.
  if (fromBox->text().isEmpty() || !QFileInfo(folder).isDir()) folder = ctx_.programDir();
  const QString filter = QString("%1 (*.EXE *.exe)").arg(tool.pickerFilter);
  const QString chosen = FileDialogService::current().openFile(
      page_->window(), tool.pickerTitle, QDir(folder).filePath(tool.proposedName), filter);
  // The choice goes into the tool's own box, even when the start folder came from another. An
  // empty result leaves the box as it was.
  if (!chosen.isEmpty()) box(&tool)->setText(chosen);
}

void PathsPage::pickLibrary() {
  QLineEdit* edit = box(nullptr);
  // This box holds a folder, not a file, so its text is the start itself and no file name is cut
  // off.
  const QString start = QFileInfo(edit->text()).isDir() ? edit->text() : ctx_.programDir();
  const QString chosen = FileDialogService::current().folder(page_->window(), kLibraryPickerTitle, start);
  if (!chosen.isEmpty()) edit->setText(chosen);
}

}  // namespace klq::ui
