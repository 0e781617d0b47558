/*
 * Shows the flags as a list of three-state entries and turns their states into a condition in an
 * editable template line. A changed entry raises itemChanged, which runs rebuildCondition(): it
 * reads states() and rewrites the line. Widgets hold Unicode text, while the script side works in
 * code page bytes, so text crosses through page_, a reference that must outlive the dialog.
 * filling_ mutes the rebuild while the code itself changes entries. Comments do not wait for "Ok":
 * Set and Remove call the owner's handlers at once.
 */
#include "syntax/ui/FlagsWindow.h"

#include "editor/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "settings/LanguageFile.h"

#include <QAction>
#include <QShortcut>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace klq::ui {

namespace {
constexpr int kHelpTopic = 3;
constexpr int kRowHeight = 16;
}  // namespace

TFlagsForm::TFlagsForm(QWidget* parent, const klq::LanguageFile& language, const klq::CodePage& page,
                       const std::string& heading, const std::vector<std::string>& entries,
                       const std::string& templateLine, Handlers handlers)
    : QDialog(parent), page_(page), handlers_(std::move(handlers)) {
  setObjectName(QStringLiteral("TFlagsForm"));
  useDialogFrame(this);
  // Language texts, heading, entries and template arrive as code page bytes and need this
  // conversion before a widget can show them.
  auto shown = [&page](const std::string& bytes) { return QString::fromStdString(page.toUtf8(bytes)); };
  auto text = [&](const char* key) { return shown(language.text("FlagsForm", key)); };
  setWindowTitle(text("Caption"));

  Label1 = new QLabel(shown(heading), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);

  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  QFont fixed(QStringLiteral("Courier"));
  fixed.setStyleHint(QFont::Monospace);
  fixed.setPixelSize(12);
  CheckListBox1->setFont(fixed);
  CheckListBox1->setToolTip(text("Hint1"));
  // Three columns that fill top to bottom, then left to right.
  CheckListBox1->setFlow(QListView::TopToBottom);
  // Wrapping starts a new column when the height is used up; without it the list would be one long
  // column.
  CheckListBox1->setWrapping(true);
  CheckListBox1->setResizeMode(QListView::Adjust);
  CheckListBox1->setUniformItemSizes(true);
  for (const std::string& e : entries) {
    auto* item = new QListWidgetItem(shown(e), CheckListBox1);
    // With ItemIsUserTristate a click steps from unchecked to partially checked to checked and
    // back, so the first click means Down and the second Up.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
    // An item shows a check box only once it has a check state. itemChanged is not connected yet,
    // so filling the list leaves the template line as it was given.
    item->setCheckState(Qt::Unchecked);
  }

  GroupBox1 = new QGroupBox(QStringLiteral(" ") + text("GroupBox1") + QStringLiteral(" "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  Edit2 = new QLineEdit(GroupBox1);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  ButtonComment = new QToolButton(GroupBox1);
  ButtonComment->setObjectName(QStringLiteral("ButtonComment"));
  ButtonComment->setText(QStringLiteral("Comment"));
  ButtonComment->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(ButtonComment);
  Set1 = menu->addAction(QStringLiteral("Set"));
  Set1->setObjectName(QStringLiteral("Set1"));
  Remove1 = menu->addAction(QStringLiteral("Remove"));
  Remove1->setObjectName(QStringLiteral("Remove1"));
  ButtonComment->setMenu(menu);
  // Stays disabled until entrySelected() finds a selected entry, since a comment belongs to one
  // flag.
  ButtonComment->setEnabled(false);
  auto* commentRow = new QHBoxLayout(GroupBox1);
  commentRow->addWidget(Edit2, 1);
  commentRow->addWidget(ButtonComment);

  auto* templateLabel = new QLabel(text("Text1"), this);
  templateLabel->setObjectName(QStringLiteral("Label2"));
  Edit1 = new QLineEdit(shown(templateLine), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  auto* templateRow = new QHBoxLayout;
  templateRow->addWidget(templateLabel);
  templateRow->addWidget(Edit1, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* clear = buttons->addButton(QStringLiteral("Clear All"), QDialogButtonBox::ResetRole);
  QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
  clear->setObjectName(QStringLiteral("ClearAllButton"));
  ok->setObjectName(QStringLiteral("OkButton"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  help->setObjectName(QStringLiteral("HelpButton"));
  ok->setDefault(true);
  // Without this, Clear All would become the button that Enter presses whenever it has the focus.
  clear->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(CheckListBox1, 1);
  layout->addWidget(GroupBox1);
  layout->addLayout(templateRow);
  layout->addWidget(buttons);

  // itemChanged reports text changes as well as check states, so code that rewrites an entry's
  // mark has to set filling_ or the template line would be rebuilt too.
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this] {
    if (!filling_) rebuildCondition();
  });
  // An entry is chosen when it is selected: the list makes its first row current when
  // it takes the focus, which chooses nothing.
  connect(CheckListBox1, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = CheckListBox1->selectedItems();
    entrySelected(selected.isEmpty() ? -1 : CheckListBox1->row(selected.first()));
  });
  connect(Set1, &QAction::triggered, this, &TFlagsForm::setSelected);
  connect(Remove1, &QAction::triggered, this, &TFlagsForm::removeSelected);
  connect(clear, &QPushButton::clicked, this, &TFlagsForm::clearAll);
  // The dialog closes only when the line converts to the code page; otherwise it stays open with a
  // warning and the typed text is kept. The warning text is fetched now and stored in the lambda,
  // because the local helper `text` is gone by the time of the click.
  connect(ok, &QPushButton::clicked, this, [this, notHeld = text("NotInCodePage")] {
    std::string line;
    if (this->templateLine(line)) {
      accept();
      return;
    }
    QString why = notHeld;
    // A translation without "%s" is shown unchanged.
    if (const int at = why.indexOf(QStringLiteral("%s")); at >= 0) why.replace(at, 2, QString::fromLatin1(page_.name()));
    message(this, why, windowTitle(), MsgIcon::Warning);
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] {
    if (handlers_.help) handlers_.help(kHelpTopic);
  });
  // F1 is the window's help key, as in every window with a Help button.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);

  setFixedSize(380, 360);
  layout->activate();  // the list's width is known from here on
  // Three columns of 16-pixel rows in the list's width (a scroll bar under them).
  const int column = (CheckListBox1->width() - 2 * CheckListBox1->frameWidth() - 2) / 3;
  CheckListBox1->setGridSize(QSize(column, kRowHeight));
  if (parent) move(parent->geometry().center() - rect().center());
}

// Unchecked entries keep the None they are filled with. Three entries that are ticked, clear and
// greyed give Up, None, Down; index 0 is flag 1.
std::vector<syntax::FlagState> TFlagsForm::states() const {
  std::vector<syntax::FlagState> s(static_cast<std::size_t>(CheckListBox1->count()), syntax::FlagState::None);
  for (int i = 0; i < CheckListBox1->count(); ++i) {
    switch (CheckListBox1->item(i)->checkState()) {
      case Qt::Checked: s[static_cast<std::size_t>(i)] = syntax::FlagState::Up; break;
      case Qt::PartiallyChecked: s[static_cast<std::size_t>(i)] = syntax::FlagState::Down; break;
      default: break;
    }
  }
  return s;
}

// Flags count from 1 and rows from 0. item() returns null outside the list, so flag 0 or one past
// the end is ignored. filling_ is left alone here, so a changed state rebuilds the condition as a
// click does.
void TFlagsForm::setState(int flag, syntax::FlagState state) {
  QListWidgetItem* item = CheckListBox1->item(flag - 1);
  if (!item) return;
  item->setCheckState(state == syntax::FlagState::Up     ? Qt::Checked
                      : state == syntax::FlagState::Down ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
}

QString TFlagsForm::entryText(int flag) const {
  QListWidgetItem* item = CheckListBox1->item(flag - 1);
  return item ? item->text() : QString();
}

bool TFlagsForm::templateLine(std::string& out) const { return page_.fromUtf8(Edit1->text().toStdString(), out); }

// Works on the text now in Edit1, not on the template passed to the constructor, so what the user
// has typed is the starting point.
void TFlagsForm::rebuildCondition() {
  std::string line;
  if (!templateLine(line)) return;  // the user typed what the script cannot hold: leave it
  Edit1->setText(QString::fromStdString(
      page_.toUtf8(syntax::withFlagCondition(line, syntax::flagCondition(states())))));
}

// Muting the handler in the loop makes one rebuild at the end do for the whole list, instead of
// one for each entry that was ticked.
void TFlagsForm::clearAll() {
  filling_ = true;
  for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
  filling_ = false;
  rebuildCondition();
}

// Row 4 is flag 5; 0 is free to mean that nothing is selected.
int TFlagsForm::selectedFlag() const {
  const QList<QListWidgetItem*> selected = CheckListBox1->selectedItems();
  return selected.isEmpty() ? 0 : CheckListBox1->row(selected.first()) + 1;
}

// Reads the comment anew on each selection change, so the field shows what the owner returns at
// that moment. A missing handler counts as no comment, which leaves Remove disabled. The tooltip
// repeats the comment for texts longer than the field.
void TFlagsForm::entrySelected(int row) {
  if (row < 0) {
    ButtonComment->setEnabled(false);
    Edit2->clear();
    Edit2->setToolTip(QString());
    return;
  }
  ButtonComment->setEnabled(true);
  const std::string comment = handlers_.comment ? handlers_.comment(row + 1) : std::string();
  const QString shown = QString::fromStdString(page_.toUtf8(comment));
  Edit2->setText(shown);
  Edit2->setToolTip(shown);
  Remove1->setEnabled(!comment.empty());
}

namespace {
// The mark replaces the first character instead of being put before it, so " 12" becomes "*12" and
// the columns stay aligned. An empty entry first gets a blank, because there would be no character
// to replace.
void markItem(QListWidgetItem* item, bool marked) {
  QString t = item->text();
  if (t.isEmpty()) t = QStringLiteral(" ");
  t[0] = marked ? QLatin1Char('*') : QLatin1Char(' ');
  item->setText(t);
}
}  // namespace

// An empty comment is not written. The conversion is tested before the handler is called, so text
// that the code page cannot hold stops here with a warning.
void TFlagsForm::setSelected() {
  const int flag = selectedFlag();
  if (!flag || Edit2->text().isEmpty()) return;
  std::string text;
  if (!page_.fromUtf8(Edit2->text().toStdString(), text)) {
    message(this,
            QStringLiteral("The comment holds a character that the code page %1 cannot hold.")
                .arg(QString::fromLatin1(page_.name())),
            windowTitle(), MsgIcon::Warning);
    return;
  }
  if (handlers_.setComment) handlers_.setComment(flag, text);
  filling_ = true;
  markItem(CheckListBox1->item(flag - 1), true);
  filling_ = false;
  Remove1->setEnabled(true);
}

void TFlagsForm::removeSelected() {
  const int flag = selectedFlag();
  if (!flag) return;
  // The owner removes the comment first; then the mark is blanked under filling_, which keeps the
  // template line unchanged. Edit2 keeps its text, so Set can write it again.
  if (handlers_.removeComment) handlers_.removeComment(flag);
  filling_ = true;
  markItem(CheckListBox1->item(flag - 1), false);
  filling_ = false;
  Remove1->setEnabled(false);
}

}  // namespace klq::ui
