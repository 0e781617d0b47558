/*
 * Edits the fast insert list as rows of a caption and an item text. load() fills the tree from the
 * file and apply() writes it back; in between, the tree is the only copy of the changes. Choosing
 * a row copies its texts into the two boxes, and the add and change buttons copy the boxes into a
 * row. Texts are Unicode in the widgets and code page bytes in the file, so both load() and
 * apply() convert them.
 */
#include "settings/ui/InsertListEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/InsertListFile.h"
#include "platform/Files.h"
#include "platform/ui/Dialogs.h"
#include "settings/SettingsDialogRules.h"
#include "settings/ui/PageTexts.h"

namespace klq::ui {

InsertListEditor::InsertListEditor(klq::app::AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
  setObjectName("InsertListEditor");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  list_ = new QTreeWidget(this);
  list_->setObjectName("ListView1");
  list_->setColumnCount(2);
  list_->setHeaderLabels({settingsText(ctx, "InsListCaption1"), settingsText(ctx, "InsListCaption2")});
  list_->setRootIsDecorated(false);
  list_->setAllColumnsShowFocus(true);
  list_->setAccessibleName(settingsText(ctx, "GroupBox12"));
  layout->addWidget(list_, 3);

  // The editor panel: the two boxes with their labels, then the tool row. The boxes
  // are placed by hand (placeBoxes) so that both start after the wider label.
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  panel_ = new QWidget(right);
  panel_->setObjectName("InsertListPanel");
  captionLabel_ = new QLabel(settingsText(ctx, "InsListLabel1"), panel_);
  captionLabel_->setObjectName("InsListLabel1");
  itemLabel_ = new QLabel(settingsText(ctx, "InsListLabel2"), panel_);
  itemLabel_->setObjectName("InsListLabel2");
  captionBox_ = new QLineEdit(panel_);
  captionBox_->setObjectName("Edit7");
  itemBox_ = new QLineEdit(panel_);
  itemBox_->setObjectName("Edit8");
  captionLabel_->setBuddy(captionBox_);
  itemLabel_->setBuddy(itemBox_);
  captionBox_->setAccessibleName(captionLabel_->text());
  itemBox_->setAccessibleName(itemLabel_->text());
  // Room for the layout of placeBoxes(): with boxes 24 high this gives 60, the second box ends at
  // 56 and 4 pixels remain below it. The panel has no layout of its own that could work this out.
  panel_->setMinimumHeight(4 + 2 * captionBox_->sizeHint().height() + 8);
  rightLayout->addWidget(panel_);

  auto* tools = new QHBoxLayout();
  // Makes a button of the tool row; the hint serves as both tooltip and accessible name, because
  // the button's face is only a symbol.
  auto tool = [&](const char* name, const char* glyph, const char* hintKey) {
    auto* b = new QToolButton(right);
    b->setObjectName(name);
    b->setText(glyph);
    b->setToolTip(settingsText(ctx, hintKey));
    b->setAccessibleName(b->toolTip());
    tools->addWidget(b);
    return b;
  };
  delete_ = tool("ToolButton8", "\u2715", "Hint5");
  change_ = tool("ToolButton9", "\u270E", "Hint6");
  add_ = tool("ToolButton10", "+", "Hint7");
  presets_ = tool("ToolButton12", "\u2605", "Hint8");
  tools->addStretch(1);
  rightLayout->addLayout(tools);
  rightLayout->addStretch(1);
  layout->addWidget(right, 4);

  auto* menu = new QMenu(presets_);
  menu->setObjectName("PopupMenu3");
  for (const klq::AutoPreset& preset : klq::autoPresets()) {
    QAction* a = menu->addAction(preset.caption);
    // The action's handler runs long after this loop, so it captures its own copies of the texts.
    const QString caption = preset.caption, token = preset.token;
    // A preset only fills the boxes, which enables the add button through boxesChanged(). The list
    // changes when the user then adds or changes a row.
    connect(a, &QAction::triggered, this, [this, caption, token] {
      captionBox_->setText(caption);
      itemBox_->setText(token);
    });
    if (preset.separatorAfter) menu->addSeparator();
  }
  presets_->setMenu(menu);
  presets_->setPopupMode(QToolButton::InstantPopup);

  // Nothing is selected and the boxes are empty at the start. rowChosen() and boxesChanged()
  // enable the buttons later.
  delete_->setEnabled(false);
  change_->setEnabled(false);
  add_->setEnabled(false);

  connect(list_, &QTreeWidget::itemSelectionChanged, this, &InsertListEditor::rowChosen);
  connect(captionBox_, &QLineEdit::textChanged, this, &InsertListEditor::boxesChanged);
  connect(itemBox_, &QLineEdit::textChanged, this, &InsertListEditor::boxesChanged);
  connect(add_, &QToolButton::clicked, this, &InsertListEditor::addRow);
  connect(change_, &QToolButton::clicked, this, &InsertListEditor::changeRow);
  connect(delete_, &QToolButton::clicked, this, &InsertListEditor::deleteRow);
  // The panel's resize events reach this object through the filter, so the boxes follow its width
  // without a subclass of the panel.
  panel_->installEventFilter(this);
  placeBoxes();
}

// Used by both load() and apply(), so that the list is written to the place it is read from.
std::string InsertListEditor::filePath() const {
  return klq::resolveCase(klq::joinPath(ctx_.dataDir().toStdString(), "InsList.INI"));
}

void InsertListEditor::load() {
  list_->clear();
  const klq::CodePage& page = codePageOf(ctx_);
  for (const klq::InsertListEntry& e : klq::readInsertListFile(filePath())) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, QString::fromStdString(page.toUtf8(e.caption)));
    row->setText(1, QString::fromStdString(page.toUtf8(e.item)));
  }
}

// Converts every row before writing any, so one text that does not fit the code page leaves the
// file as it was. False means that the list was not saved and that the user has been told, under
// `title`.
bool InsertListEditor::apply(const QString& title) {
  const klq::CodePage& page = codePageOf(ctx_);
  std::vector<klq::InsertListEntry> entries;
  for (int i = 0; i < rowCount(); ++i) {
    klq::InsertListEntry e;
    // Each pair joins a cell's text to the entry field that receives its bytes, so both columns
    // share one check and one message. The message passes the text and the code page name in a
    // single arg() call; in separate calls, a "%3" typed by the user would be replaced as well.
    for (auto [text, out] : {std::pair{caption(i), &e.caption}, std::pair{item(i), &e.item}}) {
      if (!page.fromUtf8(text.toStdString(), *out)) {
        // Nothing is written rather than a list with a changed entry.
        message(window(),
                QString("Row %1 of the fast insert list holds \"%2\", which the code page %3 "
                        "cannot hold. The list was not saved.")
                    .arg(i + 1)
                    .arg(text, QString::fromLatin1(page.name())),
                title, MsgIcon::Warning);
        return false;
      }
    }
    entries.push_back(std::move(e));
  }
  std::string error;
  if (klq::writeInsertListFile(filePath(), entries, &error)) return true;
  message(window(),
          ctx_.messageText(klq::Message::Message5, {QString::fromStdString(filePath())}) + "\n" +
              QString::fromStdString(error),
          title, MsgIcon::Warning);
  return false;
}

int InsertListEditor::rowCount() const { return list_->topLevelItemCount(); }
QString InsertListEditor::caption(int row) const { return list_->topLevelItem(row)->text(0); }
QString InsertListEditor::item(int row) const { return list_->topLevelItem(row)->text(1); }

// Also runs when the selection is cleared. The current item can then still exist without being
// selected, so both are tested, as in changeRow() and deleteRow(). Filling the boxes updates the
// add button too, so a chosen row with both texts can be added again as a copy.
void InsertListEditor::rowChosen() {
  QTreeWidgetItem* row = list_->currentItem();
  if (!row || !row->isSelected()) return;
  delete_->setEnabled(true);
  change_->setEnabled(true);
  captionBox_->setText(row->text(0));
  itemBox_->setText(row->text(1));
}

void InsertListEditor::boxesChanged() {
  add_->setEnabled(!captionBox_->text().isEmpty() && !itemBox_->text().isEmpty());
}

void InsertListEditor::addRow() {
  // The button's state carries the rule that both texts are filled in, so this test keeps
  // half-empty rows from being added by any caller.
  if (!add_->isEnabled()) return;
  // Constructing the item with the tree as its parent appends it as the last row, and the tree
  // owns it. Duplicates are accepted, and the boxes keep their texts for another addition.
  auto* row = new QTreeWidgetItem(list_);
  row->setText(0, captionBox_->text());
  row->setText(1, itemBox_->text());
}

void InsertListEditor::changeRow() {
  QTreeWidgetItem* row = list_->currentItem();
  if (!row || !row->isSelected()) return;
  // A row emptied of both texts would end the list where it stands (reading stops at
  // the first empty entry): it is removed and the rows after it move up.
  if (captionBox_->text().isEmpty() && itemBox_->text().isEmpty()) {
    deleteRow();
    return;
  }
  // One empty text is accepted here, although addRow() requires both.
  row->setText(0, captionBox_->text());
  row->setText(1, itemBox_->text());
}

void InsertListEditor::deleteRow() {
  // Deleting the item also takes it out of the tree. Qt may then select a neighbouring row, which
  // would run rowChosen() and refill the boxes, so the selection, buttons and boxes are cleared
  // afterwards, in that order. Clearing the boxes disables the add button as well.
  if (QTreeWidgetItem* row = list_->currentItem(); row && row->isSelected()) delete row;
  list_->clearSelection();
  delete_->setEnabled(false);
  change_->setEnabled(false);
  captionBox_->clear();
  itemBox_->clear();
}

bool InsertListEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::Resize) placeBoxes();
  // The resize is only observed, not consumed; the panel still handles it itself.
  return QWidget::eventFilter(watched, event);
}

void InsertListEditor::placeBoxes() {
  // Caption box 4 pixels from the top, item box 4 under it; labels 4 from the left and
  // 4 lower than their boxes; both boxes start 4 right of the wider label.
  const int boxHeight = captionBox_->sizeHint().height();
  const int captionWidth = captionLabel_->sizeHint().width();
  const int itemWidth = itemLabel_->sizeHint().width();
  const int labelWidth = std::max(captionWidth, itemWidth);
  const int left = 4 + labelWidth + 4;
  // The 12 covers the gaps left of the label, between label and box, and right of the box. With
  // labels 50 and 70 wide in a panel of 300, the boxes start at 78 and are 218 wide, ending at
  // 296. In a very narrow panel they keep 20 pixels and run past its edge.
  const int width = std::max(20, panel_->width() - labelWidth - 12);
  captionBox_->setGeometry(left, 4, width, boxHeight);
  itemBox_->setGeometry(left, 4 + boxHeight + 4, width, boxHeight);
  captionLabel_->setGeometry(4, 4 + 4, captionWidth, captionLabel_->sizeHint().height());
  itemLabel_->setGeometry(4, 4 + boxHeight + 4 + 4, itemWidth, itemLabel_->sizeHint().height());
}

}  // namespace klq::ui
