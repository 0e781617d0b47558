/*
 * Shows the general options as a list of ticks, with the insert list editor above them and a row
 * of tool buttons on top. load() fills both lists from the settings and the insert list file, and
 * apply() writes them back; neither does anything until widget() has built the page. The tool
 * buttons do not wait for apply(): clearing the bookmarks and opening the syntax configuration
 * take effect at once.
 */
#include "settings/ui/OptionsPage.h"

#include "editor/Bookmarks.h"
#include "editor/ui/BookmarkBar.h"
#include "editor/ui/BookmarksFeature.h"

#include <QAction>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextStream>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "host/ui/CommandTable.h"
#include "platform/ui/Desktop.h"
#include "editor/Bookmarks.h"
#include "platform/DesktopEntry.h"
#include "platform/Files.h"
#include "platform/ui/Dialogs.h"
#include "settings/SettingsDialogRules.h"
#include "settings/ui/InsertListEditor.h"
#include "settings/ui/PageTexts.h"

namespace klq::ui {

namespace {

// The program that opens plain text files here: the desktop entry that the desktop's
// MIME defaults name for text/plain, as a program and its arguments for `file`.
QStringList plainTextHandler(const QString& file) {
  // Asks the desktop through xdg-mime and waits for the answer, for up to five seconds. A missing
  // tool, a timeout or a failing exit code gives an empty list, which the caller takes as "no
  // handler".
  QProcess query;
  query.start("xdg-mime", {"query", "default", "text/plain"});
  if (!query.waitForFinished(5000) || query.exitCode() != 0) return {};
  // The answer is a file name with a line break, such as "editor.desktop\n", so it is trimmed
  // before the entry is looked up in the applications folders.
  const QString entryName = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  if (entryName.isEmpty()) return {};
  const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entryName);
  QFile in(entry);
  if (entry.isEmpty() || !in.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  // A desktop entry may hold further groups, for example for extra actions, with Exec lines of
  // their own. Only the one in the main group starts the program normally, so each group header
  // switches this flag.
  bool inMainGroup = false;
  QTextStream lines(&in);
  while (!lines.atEnd()) {
    const QString line = lines.readLine().trimmed();
    if (line.startsWith('[')) inMainGroup = line == "[Desktop Entry]";
    if (!inMainGroup || !line.startsWith("Exec=")) continue;
    QStringList command;
    // mid(5) cuts off "Exec=": from "Exec=editor %f" the part "editor %f" is left to be split into
    // words. The first word is the program, the rest are its arguments.
    for (const std::string& word : klq::desktopExecCommand(line.mid(5).toStdString(), file.toStdString()))
      command << QString::fromStdString(word);
    return command;
  }
  return {};
}

}  // namespace

QString OptionsPage::title() const { return settingsText(ctx_, "Page1"); }

QString OptionsPage::dialogCaption() const { return settingsText(ctx_, "Caption"); }

QWidget* OptionsPage::widget(QWidget* parent) {
  // Built on the first request only; later calls return the same page.
  if (!page_) build(parent);
  return page_;
}

void OptionsPage::build(QWidget* parent) {
  page_ = new QWidget(parent);
  page_->setObjectName("TabSheet2");
  auto* layout = new QVBoxLayout(page_);

  // Tool row.
  auto* row = new QHBoxLayout();
  auto tool = [&](const char* name, const char* glyph) {
    auto* b = new QToolButton(page_);
    b->setObjectName(name);
    b->setText(glyph);
    row->addWidget(b);
    return b;
  };
  QToolButton* bookmarks = tool("ToolButton6", "\u2691");
  bookmarks->setToolTip(settingsText(ctx_, "Hint1"));
  auto* bookmarksMenu = new QMenu(bookmarks);
  bookmarksMenu->setObjectName("PopupMenu1");
  QAction* clear = bookmarksMenu->addAction(settingsText(ctx_, "Menu1"));
  clear->setObjectName("Clearbookmarksforallfiles1");
  QObject::connect(clear, &QAction::triggered, page_, [this] { clearAllBookmarks(); });
  bookmarks->setMenu(bookmarksMenu);
  bookmarks->setPopupMode(QToolButton::InstantPopup);

  QToolButton* config = tool("ToolButton4", "\u270E");
  config->setToolTip(settingsText(ctx_, "Hint2"));
  QObject::connect(config, &QToolButton::clicked, page_, [this] { editSyntaxConfiguration(); });

  // Saving and loading the colours as a file is not offered: the button stays disabled.
  QToolButton* colours = tool("ToolButton7", "\u21C5");
  auto* coloursMenu = new QMenu(colours);
  coloursMenu->setObjectName("PopupMenu2");
  coloursMenu->addAction("Save")->setObjectName("Save1");
  coloursMenu->addAction("Load")->setObjectName("Load1");
  colours->setMenu(coloursMenu);
  colours->setPopupMode(QToolButton::InstantPopup);
  colours->setEnabled(false);
  colours->setAccessibleName("Save or load the colours");
  // The buttons show just a glyph, which says nothing to a screen reader, so the tool tip serves
  // as the name. It must have been set before this point.
  for (QToolButton* b : {bookmarks, config})
    b->setAccessibleName(b->toolTip());
  row->addStretch(1);
  layout->addLayout(row);

  auto* split = new QSplitter(Qt::Vertical, page_);
  split->setObjectName("Splitter1");
  split->setChildrenCollapsible(false);
  auto* group = new QGroupBox(groupCaption(ctx_, "GroupBox12"), split);
  group->setObjectName("GroupBox12");
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(2, 2, 2, 2);
  insertList_ = new InsertListEditor(ctx_, group);
  groupLayout->addWidget(insertList_);

  options_ = new QListWidget(split);
  options_->setObjectName("CheckListBox1");
  options_->setAccessibleName(title());
  // Row i stands for entry i of dialogOptions(). load() and apply() rely on this index, so the
  // list must not be sorted or given other rows.
  for (const klq::DialogOption& option : klq::dialogOptions()) {
    auto* item = new QListWidgetItem(settingsText(ctx_, option.textKey), options_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  // Every option in sight: the list does not hide its last rows below the splitter.
  options_->setMinimumHeight(options_->count() * options_->sizeHintForRow(0) + 2 * options_->frameWidth() + 2);
  // Spare height is shared 3 to 2: of 100 extra pixels the insert list gets 60 and the options 40.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split, 1);
}

void OptionsPage::load() {
  if (!page_) return;
  const klq::SettingsStore& store = ctx_.settings();
  const auto& options = klq::dialogOptions();
  for (int i = 0; i < int(options.size()); ++i) {
    // findBool() tells an absent value from a stored false. An option with tickedWhenAbsent set
    // shows a tick while nothing is stored, but none once false has been stored.
    const bool ticked = store.findBool(options[i].setting).value_or(options[i].tickedWhenAbsent);
    options_->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  insertList_->load();
}

void OptionsPage::apply() {
  if (!page_) return;
  klq::SettingsStore& store = ctx_.settings();
  const auto& options = klq::dialogOptions();
  for (int i = 0; i < int(options.size()); ++i)
    store.setBool(options[i].setting, options_->item(i)->checkState() == Qt::Checked);
  // The result is not needed here: the editor shows its own warning under this caption when the
  // file cannot be written, and the options above are already set by then.
  insertList_->apply(dialogCaption());
}

void OptionsPage::clearAllBookmarks() {
  // With an open bookmark store the clearing goes through it; otherwise Bookmarks.ini in the data
  // folder is replaced by an empty file.
  std::string error;
  bool cleared = false;
  if (bookmarks_ && bookmarks_->store())
    cleared = bookmarks_->store()->clearAll(&error);  // the open store, so it cannot write them back
  else
    cleared = klq::writeFileAtomic(klq::joinPath(ctx_.dataDir().toStdString(), "Bookmarks.ini"), "", &error);
  if (!cleared)
    message(page_->window(), "Error: INVALID_HANDLE_VALUE. Settings_U, line #285.", dialogCaption(),
            MsgIcon::Warning);
  // The tabs of the current document go as well.
  if (bookmarks_) bookmarks_->bar().clear();
}

void OptionsPage::editSyntaxConfiguration() {
  // The file may be spelled in other letter case on disk, so the path is resolved before it is
  // tested and opened.
  const QString path = QString::fromStdString(
      klq::resolveCase(klq::joinPath(ctx_.programDir().toStdString(), "SYNTAX/KLQ.CFG")));
  if (!klq::fileExistsAt(path.toStdString())) {
    message(page_->window(),
            ctx_.messageText(klq::Message::Message3, {QDir::toNativeSeparators(path)}),
            dialogCaption(), MsgIcon::Warning);
    return;
  }
  // No handler for its type (the opener may say so only later): the plain text handler,
  // the path as its argument; without one, the user is told that nothing opens the file.
  QPointer<QWidget> window = page_->window();
  const QString caption = dialogCaption();
  const QString noProgram = QString::fromStdString(codePageOf(ctx_).toUtf8(ctx_.language().text(
      "ExternalTools", "OpenFailed")));
  auto plainText = [window, caption, noProgram, path] {
    // The list is not const because takeFirst() below removes the program from it, which leaves
    // only the arguments for the second parameter: {"editor", path} starts "editor" with {path}.
    QStringList command = plainTextHandler(path);
    if (command.isEmpty()) {
      QString text = noProgram;
      // Replaces the first "%s", two characters long, with the path; a text without it is shown
      // unchanged.
      if (const int at = text.indexOf("%s"); at >= 0) text.replace(at, 2, QDir::toNativeSeparators(path));
      message(window, text, caption, MsgIcon::Warning);
    } else if (!QProcess::startDetached(command.takeFirst(), command)) {
      message(window, "Error: WinExec(...). Settings_U, line #488.", caption, MsgIcon::Warning);
    }
  };
  // A false result means the desktop turned the request down at once, so the fallback is run here;
  // a failure found later reaches it through the handler passed along.
  if (!DesktopService::current().openUrl(QUrl::fromLocalFile(path), plainText)) plainText();
}

}  // namespace klq::ui
