#include "settings/ui/PathsPage.h"
#include "platform/ui/QtText.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Files.h"
#include "platform/ui/Dialogs.h"
#include "settings/ExternalTools.h"
#include "settings/SettingsDialogRules.h"
#include "settings/SettingsStore.h"
#include "settings/ui/PageTexts.h"

namespace klq::ui {

namespace {

// Short names for the shared converters.
constexpr auto s = &bytesOf;
constexpr auto q = &textOf;

// The boxes from the top, with their pickers. A row without a program is the library
// folder.
struct PathRow {
  const char* box;
  const char* groupKey;
  std::optional<klq::ToolProgram> program;
  const char* pickerTitle;
  const char* filterName;  // the part of the filter shown to the user
  const char* proposed;    // the file name the picker proposes
  const char* folderFrom;  // the box whose folder the picker starts in
};

const char* const kLauncherPickerTitle = "Set the launcher of Windows programs";

using P = klq::ToolProgram;
const PathRow kRows[] = {
    {"Edit1", "GroupBox1", P::MapEditor, "Set path to Vael3 map editor", "j7wmaped.exe", "J7WMapEd.EXE", "Edit1"},
    {"Edit2", "GroupBox2", P::Game, "Set path to Vael3,5", "J7Zyx.EXE", "J7Zyx.EXE", "Edit2"},
    {"Edit4", "GroupBox3", P::CmdEditor, "Set path to CMD Editor", "CmdEdit.exe", "CmdEdit.EXE", "Edit2"},
    {"Edit3", "GroupBox4", std::nullopt, "Select Directory", "", "", "Edit3"},
    {"Edit5", "GroupBox9", P::ScriptMaster, "Set path to KLQ Script Master", "KLQ_SM.exe", "KLQ_SM.EXE", "Edit5"},
    {"Edit6", "GroupBox11", P::ResourceEditor, "Set path to Resource Editor", "ResEdit.exe", "ResEdit.exe", "Edit6"},
};

}  // namespace

QString PathsPage::title() const { return settingsText(ctx_, "Page2"); }

QWidget* PathsPage::widget(QWidget* parent) {
  if (!page_) build(parent);
  return page_;
}

QLineEdit* PathsPage::box(const char* name) const {
  return page_ ? page_->findChild<QLineEdit*>(name) : nullptr;
}

void PathsPage::build(QWidget* parent) {
  page_ = new QWidget(parent);
  page_->setObjectName("TabSheet1");
  auto* layout = new QVBoxLayout(page_);
  for (int i = 0; i < int(std::size(kRows)); ++i) {
    const PathRow& row = kRows[i];
    auto* group = new QGroupBox(groupCaption(ctx_, row.groupKey), page_);
    auto* line = new QHBoxLayout(group);
    line->setContentsMargins(5, 2, 5, 4);
    auto* edit = new QLineEdit(group);
    edit->setObjectName(row.box);
    edit->setAccessibleName(settingsText(ctx_, row.groupKey));
    auto* pick = new QToolButton(group);
    pick->setObjectName(QString(row.box) + "Picker");
    pick->setText("...");
    pick->setAccessibleName(row.pickerTitle);
    line->addWidget(edit, 1);
    line->addWidget(pick);
    layout->addWidget(group);
    QObject::connect(pick, &QToolButton::clicked, page_, [this, i] {
      if (kRows[i].program)
        pickProgram(i);
      else
        pickLibrary();
    });
  }
  // The launcher that starts the game's Windows programs, with their paths.
  auto* group = new QGroupBox(groupCaption(ctx_, "GroupBox13"), page_);
  group->setObjectName("GroupBox13");
  auto* line = new QHBoxLayout(group);
  line->setContentsMargins(5, 2, 5, 4);
  auto* edit = new QLineEdit(group);
  edit->setObjectName("EditLauncher");
  edit->setAccessibleName(settingsText(ctx_, "GroupBox13"));
  edit->setPlaceholderText("wine");
  auto* pick = new QToolButton(group);
  pick->setObjectName("EditLauncherPicker");
  pick->setText("...");
  pick->setAccessibleName(kLauncherPickerTitle);
  line->addWidget(edit, 1);
  line->addWidget(pick);
  layout->addWidget(group);
  QObject::connect(pick, &QToolButton::clicked, page_, [this] { pickLauncher(); });
  layout->addStretch(1);
}

void PathsPage::pickLauncher() {
  QLineEdit* edit = box("EditLauncher");
  const QString found = QString::fromStdString(klq::findExecutable(s(edit->text())));
  const QString start = found.isEmpty() ? QStringLiteral("/usr/bin") : QFileInfo(found).path();
  const QString chosen = FileDialogService::current().openFile(page_->window(), kLauncherPickerTitle, start,
                                                               "All files (*)");
  if (!chosen.isEmpty()) edit->setText(chosen);
}

void PathsPage::load() {
  if (!page_) return;
  klq::SettingsStore& store = ctx_.settings();
  const std::string gameDir = s(ctx_.gameDir());
  for (const PathRow& row : kRows) {
    std::string path;
    if (row.program) {
      const klq::ToolPathRow& tool = klq::toolPathRow(*row.program);
      path = klq::toolPathAtOpening(store.findString(tool.setting), gameDir, tool.tool);
    } else {
      path = klq::libraryPathAtOpening(store.findString(klq::Setting::PathToLibrary),
                                       s(ctx_.programDir()), gameDir, userLibrary());
    }
    box(row.box)->setText(q(path));
  }
  box("EditLauncher")->setText(q(store.getString(klq::Setting::WindowsLauncher)));
}

void PathsPage::apply() {
  if (!page_) return;
  klq::SettingsStore& store = ctx_.settings();
  for (const PathRow& row : kRows) {
    QLineEdit* edit = box(row.box);
    if (row.program) {
      const std::string path = klq::toolPathAtApply(s(edit->text()));
      edit->setText(q(path));
      store.setString(klq::toolPathRow(*row.program).setting, path);
    } else {
      const std::string path = klq::libraryPathAtApply(s(edit->text()), s(ctx_.programDir()), userLibrary());
      edit->setText(q(path));
      store.setString(klq::Setting::PathToLibrary, path);
    }
  }
  // An empty box means the usual launcher.
  QLineEdit* launcher = box("EditLauncher");
  const QString name = launcher->text().trimmed().isEmpty() ? QStringLiteral("wine") : launcher->text().trimmed();
  launcher->setText(name);
  store.setString(klq::Setting::WindowsLauncher, s(name));
}

std::string PathsPage::userLibrary() const {
  // The library feature makes it at start; here it is only named.
  return klq::joinPath(s(ctx_.dataDir()), "Library");
}

void PathsPage::pickProgram(int index) {
  const PathRow& row = kRows[index];
  QString folder = QFileInfo(box(row.folderFrom)->text()).path();
  if (box(row.folderFrom)->text().isEmpty() || !QFileInfo(folder).isDir()) folder = ctx_.programDir();
  const QString filter = QString("%1 (*.EXE *.exe)").arg(row.filterName);
  const QString chosen = FileDialogService::current().openFile(
      page_->window(), row.pickerTitle, QDir(folder).filePath(row.proposed), filter);
  if (!chosen.isEmpty()) box(row.box)->setText(chosen);
}

void PathsPage::pickLibrary() {
  QLineEdit* edit = box("Edit3");
  const QString start = QFileInfo(edit->text()).isDir() ? edit->text() : ctx_.programDir();
  const QString chosen = FileDialogService::current().folder(page_->window(), "Select Directory", start);
  if (!chosen.isEmpty()) edit->setText(chosen);
}

}  // namespace klq::ui
