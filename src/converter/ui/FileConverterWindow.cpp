/*
 * Lets the user pick a folder and files, converts the selected ones on the GUI thread and ends
 * with a summary message. The drive box and the folder tree both lead to folder_, from which the
 * file list is filled through the chosen filter; the list's selection is then the work list of
 * convertSelected. During a run window events still get a turn, so running_ and the disabled
 * panels keep folder_, the list and the window itself in place until the loop is over. Code that
 * refills or reselects in bulk blocks the widget's signals and then makes the needed updates
 * itself.
 */
#include "converter/ui/FileConverterWindow.h"

#include "editor/CodePage.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/ui/DateTexts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventPump.h"
#include "platform/ui/QtText.h"
#include "settings/IniFile.h"
#include "settings/InterfaceTexts.h"
#include "settings/SettingsStore.h"

#include <QAction>
#include <QShortcut>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QStorageInfo>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using klq::ui::MsgIcon;

namespace {

// Items show a bare name or a native path; the path to work with, in Qt's forward-slash form, is
// kept under kPathRole. kFilledRole marks a tree item whose subfolders have been read.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

// The places that stand for drives: the root, the home folder and mounted media.
QStringList places() {
  // The root stays at index 0: setFolder starts its search there, and the root holds any absolute
  // path.
  QStringList out{"/"};
  const QString home = QDir::homePath();
  if (home != "/") out << home;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    const QString root = v.rootPath();
    if (!v.isValid() || !v.isReady() || out.contains(root)) continue;
    // A volume mounted elsewhere, say at /boot, gets no entry of its own but can still be reached
    // through the root.
    if (root.startsWith("/media/") || root.startsWith("/mnt/") || root.startsWith("/run/media/"))
      out << root;
  }
  return out;
}

// The added slash keeps "/mnt/ab" from counting as inside "/mnt/a". The root needs its own case,
// since "/" plus "/" would match no ordinary path.
bool under(const QString& path, const QString& place) {
  if (place == "/") return path.startsWith('/');
  return path == place || path.startsWith(place + "/");
}

}  // namespace

TForm_ReConvertKLQ::TForm_ReConvertKLQ(klq::Registry& registry, const klq::LanguageFile& language,
                                       const QString& mainCaption, QWidget* parent)
    : QDialog(parent), registry_(registry), language_(language),
      mainCaption_(mainCaption) {
  setObjectName("Form_ReConvertKLQ");
  setModal(true);

  // Upper panel: places and filter side by side, the folder tree and the file list below.
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(3, 3, 3, 3);
  grid->setSpacing(3);
  DriveComboBox1 = new QComboBox(Panel1);
  DriveComboBox1->setObjectName("DriveComboBox1");
  for (const QString& p : places()) DriveComboBox1->addItem(QDir::toNativeSeparators(p), p);
  FilterComboBox1 = new QComboBox(Panel1);
  FilterComboBox1->setObjectName("FilterComboBox1");
  for (const auto& f : klq::converter::kFilters)
    FilterComboBox1->addItem(QString::fromUtf8(f.label), QString::fromUtf8(f.masks));
  DirectoryListBox1 = new QTreeWidget(Panel1);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  DirectoryListBox1->setHeaderHidden(true);
  FileListBox1 = new QListWidget(Panel1);
  FileListBox1->setObjectName("FileListBox1");
  FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // With this policy Qt builds the list's context menu from the actions added to it below.
  FileListBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
  SelectAll1 = new QAction(text("KLQFileConverterForm", "Text05"), FileListBox1);
  SelectAll1->setObjectName("SelectAll1");
  InvertSelection1 = new QAction(text("KLQFileConverterForm", "Text06"), FileListBox1);
  InvertSelection1->setObjectName("InvertSelection1");
  FileListBox1->addAction(SelectAll1);
  FileListBox1->addAction(InvertSelection1);
  grid->addWidget(DriveComboBox1, 0, 0);
  grid->addWidget(FilterComboBox1, 0, 1);
  grid->addWidget(DirectoryListBox1, 1, 0);
  grid->addWidget(FileListBox1, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  // Labels under the lists.
  auto* info = new QGridLayout;
  Label4 = new QLabel(text("KLQFileConverterForm", "Text01"), this);
  Label4->setObjectName("Label4");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label9 = new QLabel(text("KLQFileConverterForm", "Text07"), this);
  Label9->setObjectName("Label9");
  Label10 = new QLabel("- - -", this);
  Label10->setObjectName("Label10");
  info->addWidget(Label4, 0, 0);
  info->addWidget(Label1, 0, 1);
  info->addWidget(Label9, 1, 0);
  info->addWidget(Label10, 1, 1);
  info->setColumnStretch(1, 1);

  // Progress panel, shown while converting.
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* progress = new QGridLayout(Panel2);
  Label6 = new QLabel(text("KLQFileConverterForm", "Text02"), Panel2);
  Label6->setObjectName("Label6");
  Label7 = new QLabel(Panel2);
  Label7->setObjectName("Label7");
  Label3 = new QLabel(text("KLQFileConverterForm", "Text03"), Panel2);
  Label3->setObjectName("Label3");
  CGauge1 = new QProgressBar(Panel2);
  CGauge1->setObjectName("CGauge1");
  Label2 = new QLabel(text("KLQFileConverterForm", "Text04"), Panel2);
  Label2->setObjectName("Label2");
  CGauge2 = new QProgressBar(Panel2);
  CGauge2->setObjectName("CGauge2");
  for (QProgressBar* g : {CGauge1, CGauge2}) {
    g->setRange(0, 100);
    g->setValue(0);
  }
  progress->addWidget(Label6, 0, 0);
  progress->addWidget(Label7, 0, 1);
  progress->addWidget(Label3, 1, 0);
  progress->addWidget(CGauge1, 1, 1);
  progress->addWidget(Label2, 2, 0);
  progress->addWidget(CGauge2, 2, 1);
  progress->setColumnStretch(1, 1);
  Panel2->setVisible(false);

  // Toolbar.
  ToolBar1 = new QWidget(this);
  ToolBar1->setObjectName("ToolBar1");
  auto* bar = new QHBoxLayout(ToolBar1);
  bar->setContentsMargins(0, 0, 0, 0);
  auto makeButton = [this](const char* name, const char* key) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(text("KLQFileConverterForm", key));
    return b;
  };
  ToolButton1 = makeButton("ToolButton1", "Button01");
  ToolButton2 = makeButton("ToolButton2", "Button02");
  ToolButton3 = makeButton("ToolButton3", "Button03");
  bar->addWidget(ToolButton1);
  bar->addWidget(ToolButton2);
  bar->addWidget(ToolButton3);
  bar->addStretch();

  auto* root = new QVBoxLayout(this);
  root->addWidget(ToolBar1);
  root->addWidget(Panel1, 1);
  root->addLayout(info);
  root->addWidget(Panel2);

  setWindowTitle(text("KLQFileConverterForm", "Caption"));
  resize(500, 450);

  // `activated` comes only from a choice by the user, so the setCurrentIndex call in setFolder
  // does not lead back into driveChosen.
  connect(DriveComboBox1, &QComboBox::activated, this, [this](int i) { driveChosen(i); });
  // Connected after the box has its entries: the first addItem already changes the current index
  // and would call filterChosen before there is a folder to list.
  connect(FilterComboBox1, &QComboBox::currentIndexChanged, this,
          [this](int i) { filterChosen(i); });
  connect(DirectoryListBox1, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { fillChildren(item); });
  connect(DirectoryListBox1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
            // Qt passes null when the tree has no current item any more; folder_ then keeps its
            // last value.
            if (!item) return;
            folder_ = item->data(0, kPathRole).toString();
            Label1->setText(QDir::toNativeSeparators(folder_));
            fillFiles();
          });
  connect(FileListBox1, &QListWidget::itemSelectionChanged, this, [this] { fileListClicked(); });
  connect(SelectAll1, &QAction::triggered, this, [this] { selectAll(); });
  connect(InvertSelection1, &QAction::triggered, this, [this] { invertSelection(); });
  connect(ToolButton1, &QToolButton::clicked, this, [this] { close(); });
  connect(ToolButton2, &QToolButton::clicked, this, [this] { convertSelected(); });
  connect(ToolButton3, &QToolButton::clicked, this, [this] { showHelp(); });
  // F1 is the window's help key, as in every window with a Help button.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, ToolButton3, &QToolButton::click);

  // The folder of the last use, when the settings key opens without being created.
  klq::SettingsStore settings(registry_, {});
  QString start = QDir::currentPath();
  if (settings.keyExists(klq::SettingsKey::Settings))
    if (auto last = settings.findString(klq::Setting::KLQFileConverterLastDir))
      start = QString::fromLocal8Bit(klq::toSlashes(*last).c_str());
  // The stored folder may have been removed or unmounted since the last use.
  if (!QFileInfo(start).isDir()) start = QDir::currentPath();
  // Comes last because it fills the drive box's choice, the tree, the labels and the file list,
  // which must all exist by now.
  setFolder(start);
}

TForm_ReConvertKLQ::~TForm_ReConvertKLQ() = default;

// The code page is looked up in the settings at each call, not kept in the window.
QString TForm_ReConvertKLQ::shown(const std::string& bytes) const {
  return klq::ui::textOf(klq::CodePage::ofSettings(klq::SettingsStore(registry_, {})).toUtf8(bytes));
}

QString TForm_ReConvertKLQ::text(const char* section, const char* key) const {
  return shown(language_.text(section, key));
}

// Rebuilds the tree from the place down to `path`. If part of the path cannot be found, the window
// settles on the deepest folder it reached, so folder_ may end up as an ancestor of what was asked
// for.
void TForm_ReConvertKLQ::setFolder(const QString& path) {
  // An absolute path without ".." or doubled slashes is needed for the prefix test in under() and
  // for the split into names below.
  QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // The place that holds the folder: the longest one.
  int best = 0;
  for (int i = 0; i < DriveComboBox1->count(); ++i) {
    QString p = DriveComboBox1->itemData(i).toString();
    // With the places "/", "/home/u" and "/mnt/usb", the target "/mnt/usb/scripts" lies under the
    // first and the third; the third is longer (8 characters against 1), so best ends as 2.
    if (under(target, p) && p.size() >= DriveComboBox1->itemData(best).toString().size()) best = i;
  }
  DriveComboBox1->setCurrentIndex(best);
  const QString place = DriveComboBox1->itemData(best).toString();

  // Unblocked, each setExpanded and the setCurrentItem below would run the connected handlers
  // halfway through the walk. That is why this method calls fillChildren, sets folder_ and Label1
  // and calls fillFiles on its own.
  DirectoryListBox1->blockSignals(true);
  DirectoryListBox1->clear();
  auto* item = new QTreeWidgetItem(DirectoryListBox1, {QDir::toNativeSeparators(place)});
  item->setData(0, kPathRole, place);
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  // Walk down from the place, opening each folder on the way.
  QString rest = target.mid(place == "/" ? 1 : place.size());
  // For "/mnt/usb/scripts/a" under "/mnt/usb" the rest is "/scripts/a"; skipping empty parts
  // leaves "scripts" and "a". If the target is the place itself, the loop does not run.
  for (const QString& name : rest.split('/', Qt::SkipEmptyParts)) {
    fillChildren(item);
    item->setExpanded(true);
    QTreeWidgetItem* next = nullptr;
    for (int i = 0; i < item->childCount() && !next; ++i)
      if (item->child(i)->text(0) == name) next = item->child(i);
    if (!next) break;
    item = next;
  }
  fillChildren(item);
  item->setExpanded(true);
  DirectoryListBox1->setCurrentItem(item);
  DirectoryListBox1->blockSignals(false);
  // Taken from the item and not from `target`, so that it agrees with the tree when the walk
  // stopped early.
  folder_ = item->data(0, kPathRole).toString();
  Label1->setText(QDir::toNativeSeparators(folder_));
  fillFiles();
}

// Reads one level of subfolders, the first time an item is opened. The mark makes later calls
// return at once, so folders created afterwards do not appear until setFolder builds the tree
// again.
void TForm_ReConvertKLQ::fillChildren(QTreeWidgetItem* item) {
  if (item->data(0, kFilledRole).toBool()) return;
  item->setData(0, kFilledRole, true);
  const QString path = item->data(0, kPathRole).toString();
  QDir dir(path);
  const QStringList names =
      dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    auto* child = new QTreeWidgetItem(item, {name});
    child->setData(0, kPathRole, dir.filePath(name));
    // The child's own subfolders are not read yet. The arrow is shown regardless, because opening
    // the item is what triggers the reading; the arrow goes away then if nothing is found.
    child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  item->setChildIndicatorPolicy(names.isEmpty() ? QTreeWidgetItem::DontShowIndicator
                                                : QTreeWidgetItem::ShowIndicator);
}

// Lists the files of folder_ that pass the filter. The old selection is lost, so updateCommands
// runs once at the end, after the signals are back on.
void TForm_ReConvertKLQ::fillFiles() {
  FileListBox1->blockSignals(true);
  FileListBox1->clear();
  const std::string masks = FilterComboBox1->currentData().toString().toStdString();
  QDir dir(folder_);
  QFileIconProvider icons;
  for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden,
                                               QDir::Name | QDir::IgnoreCase)) {
    if (!klq::converter::matchesMasks(fi.fileName().toStdString(), masks)) continue;
    // The list given as parent takes ownership of the item and adds it at the end, so the pointer
    // is not needed.
    auto* item = new QListWidgetItem(icons.icon(fi), fi.fileName(), FileListBox1);
    (void)item;
  }
  FileListBox1->blockSignals(false);
  updateCommands();
}

void TForm_ReConvertKLQ::updateCommands() {
  const bool any = !FileListBox1->selectedItems().isEmpty();
  // running_ counts here because convertSelected deselects files as it goes, and each deselection
  // leads to this method while others are still selected.
  ToolButton2->setEnabled(any && !running_);
  // These two make a selection, so they need files, not a selection: after a run has
  // deselected everything they are the way to select again.
  const bool files = FileListBox1->count() > 0;
  SelectAll1->setEnabled(files);
  InvertSelection1->setEnabled(files);
  // The current item is the one with the keyboard focus and need not be selected itself; with
  // several files selected, the date shown is that of this one item.
  QListWidgetItem* item = FileListBox1->currentItem();
  if (!any || !item) {
    Label10->setText("- - -");
    return;
  }
  Label10->setText(klq::ui::fileDateText(QFileInfo(QDir(folder_).filePath(item->text())).lastModified()));
}

// Picking the entry that is already current also arrives here and takes the window back to the top
// of that place.
void TForm_ReConvertKLQ::driveChosen(int index) {
  if (index >= 0) setFolder(DriveComboBox1->itemData(index).toString());
}

void TForm_ReConvertKLQ::filterChosen(int) { fillFiles(); }

void TForm_ReConvertKLQ::fileListClicked() { updateCommands(); }

void TForm_ReConvertKLQ::selectAll() {
  FileListBox1->blockSignals(true);
  FileListBox1->selectAll();
  FileListBox1->blockSignals(false);
  ToolButton2->setEnabled(FileListBox1->count() > 0);
}

// Blocking the signals turns one updateCommands per changed row into a single call at the end.
// Inverting a full selection leaves nothing selected, which disables ToolButton2.
void TForm_ReConvertKLQ::invertSelection() {
  FileListBox1->blockSignals(true);
  for (int i = 0; i < FileListBox1->count(); ++i)
    FileListBox1->item(i)->setSelected(!FileListBox1->item(i)->isSelected());
  FileListBox1->blockSignals(false);
  updateCommands();
}

// Converts the selected files in list order. A failed file does not stop the run: its result goes
// into summary_ and the loop moves on. Called with nothing selected, it still shows the summary,
// with a count of 0.
void TForm_ReConvertKLQ::convertSelected() {
  if (running_) return;
  running_ = true;
  ToolBar1->setEnabled(false);
  Panel1->setEnabled(false);
  Panel2->setVisible(true);
  const int count = FileListBox1->count();
  // A QProgressBar with the range 0 to 0 shows a busy animation, so an empty list gets a maximum
  // of 1.
  CGauge2->setRange(0, std::max(1, count));
  CGauge2->setValue(0);
  summary_ = {};

  // Caption and date are fixed once here, so a run that passes midnight writes the same date into
  // all its files. Only the "WritePoweredBy" question is put again for each file.
  const klq::converter::HeaderValues values = klq::converter::headerValues(registry_, mainCaption_.toStdString());
  const QString message5 = shown(language_.messageTemplate(klq::Message::Message5));

  klq::ui::EventPump pump;
  for (int i = 0; i < count; ++i) {
    QListWidgetItem* item = FileListBox1->item(i);
    // Counts rows, selected or not: if only the fifth of ten files is selected, the gauge stands
    // at 5 during its conversion and reaches 10 at the end.
    CGauge2->setValue(i + 1);
    if (!item->isSelected()) continue;
    const QString path = QDir(folder_).filePath(item->text());
    Label7->setText(QDir::toNativeSeparators(path));
    pump.maybeRun();
    // Without a replaced writer, a text of 996 bytes reports 0, 998 and 1000 out of 1000, which
    // CGauge1 shows as 0, 99 and 100.
    auto result = klq::converter::convertFile(
        path.toStdString(), values,
        [&](std::size_t value, std::size_t maximum) {
          // The gauge counts in whole percent so very long files fit its range.
          CGauge1->setValue(maximum ? int(value * 100 / maximum) : 0);
          // Events may run in the middle of a file. Closing the window or starting a second run
          // must have no effect here, since this loop still uses the window's members; running_
          // sees to that in closeEvent, done and convertSelected.
          pump.maybeRun();
        },
        writer_);
    // A file that could not be written is reported at once; missing and unreadable ones appear
    // only in the final summary.
    if (result.status == klq::converter::FileStatus::Unwritable)
      klq::ui::message(this,
                       QString::fromStdString(klq::formatTemplate(
                           message5.toStdString(), {QDir::toNativeSeparators(path).toStdString()})),
                       mainCaption_, MsgIcon::Error);
    // Moves the result away, so its status has to be read before this line.
    summary_.add(std::move(result));
    item->setSelected(false);
  }

  eventNs_ = pump.spentNs();
  CGauge1->setValue(0);
  CGauge2->setValue(0);
  Label7->clear();
  ToolBar1->setEnabled(true);
  Panel1->setEnabled(true);
  running_ = false;
  // The loop has deselected each file it handled, so there is nothing left to convert until the
  // user selects again.
  ToolButton2->setEnabled(false);
  Panel2->setVisible(false);
  Label10->setText("- - -");

  // Replaces all the built-in English defaults. The texts are passed as UTF-8, like the paths in
  // the results, because message() joins both into one string.
  klq::converter::SummaryTexts texts;
  texts.done = shown(language_.messageTemplate(klq::Message::Message11)).toStdString();
  texts.skipped = text("KLQFileConverterForm", "Skipped").toStdString();
  texts.missing = text("KLQFileConverterForm", "NotFound").toStdString();
  texts.unreadable = text("KLQFileConverterForm", "Unreadable").toStdString();
  texts.unwritable = text("KLQFileConverterForm", "Unwritable").toStdString();
  klq::ui::message(this, QString::fromStdString(summary_.message(texts)), mainCaption_,
                   MsgIcon::Information);
}

void TForm_ReConvertKLQ::showHelp() {
  // Calling an empty std::function would throw, so without a handler the button does nothing.
  if (help_) help_(15);
}

// Closing a visible QDialog goes through closeEvent and then done, and both call this; the flag
// makes the first call the only one that writes. The settings key is not created when it is
// absent.
void TForm_ReConvertKLQ::storeLastDir() {
  if (lastDirStored_) return;
  lastDirStored_ = true;
  klq::SettingsStore settings(registry_, {});
  if (settings.keyExists(klq::SettingsKey::Settings))
    settings.setString(klq::Setting::KLQFileConverterLastDir, folder_.toLocal8Bit().toStdString());
}

void TForm_ReConvertKLQ::closeEvent(QCloseEvent* event) {
  if (running_) {
    // Ignoring the event keeps the window open, so the running loop does not lose it.
    event->ignore();
    return;
  }
  storeLastDir();
  QDialog::closeEvent(event);
}

// Escape reaches a QDialog through reject() and done() without a close event, so the check for a
// run and the storing are needed here too. Returning early leaves the dialog open and its exec()
// going.
void TForm_ReConvertKLQ::done(int result) {
  if (running_) return;
  storeLastDir();
  QDialog::done(result);
}
