/*
 * Builds the library panel once, in the constructor: tool bar, heading line and item list from top
 * to bottom. It holds no library data, so its owner fills the widgets and connects the buttons
 * through the getters. Clicks in the list leave as the panel's own signals, and selectedRow()
 * tells the owner which row a command applies to.
 */
#include "library/ui/LibraryPage.h"

#include "host/ui/AppIcon.h"
#include "syntax/ui/SyntaxPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace klq::ui {

LibraryPage::LibraryPage(QWidget* parent) : QWidget(parent) {
  setObjectName("LibraryPanel");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBarLibrary");
  bar->setIconSize(QSize(18, 18));
  // The hint doubles as the accessible name because the button shows only an icon. The bar is the
  // parent and deletes the button with itself.
  auto button = [&](const char* name, const char* theme, klq::app::ToolPicture picture, const char* hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(klq::app::toolIcon(theme, picture));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    bar->addWidget(b);
    return b;
  };
  browse_ = button("ToolButton13", "view-preview", klq::app::ToolPicture::Browse, "Browse mode");
  browse_->setCheckable(true);
  // Nothing in this class enables this button or the delete button again; that is left to the
  // owner.
  browse_->setEnabled(false);
  reload_ = button("ToolButton18", "view-refresh", klq::app::ToolPicture::Reload, "ReLoad Library");
  delete_ = button("ToolButton20", "edit-delete", klq::app::ToolPicture::Delete, "Delete current library item");
  delete_->setEnabled(false);
  bar->addSeparator();
  date_ = new QLabel(initialDate(), bar);
  date_->setObjectName("Label4");
  date_->setAccessibleName("Date of the library item");
  bar->addWidget(date_);
  col->addWidget(bar);

  // The heading line: the count on the left, the caption centred, as over the syntax lists.
  auto* heading = new QFrame(this);
  heading->setObjectName("LibraryHeading");
  heading->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(heading);
  row->setContentsMargins(4, 1, 4, 1);
  count_ = new QLabel(heading);
  count_->setObjectName("Panel15");
  caption_ = new QLabel("Your Library", heading);
  caption_->setObjectName("CaptionLibrary");
  caption_->setAlignment(Qt::AlignCenter);
  row->addWidget(count_);
  row->addWidget(caption_, 1);
  col->addWidget(heading);

  list_ = new SyntaxList("BoxLibrary", this);
  list_->setAccessibleName("Your Library");
  col->addWidget(list_, 1);

  // Signal to signal: the row passes through unchanged, so listeners need not know the list
  // widget.
  connect(list_, &SyntaxList::selectionClicked, this, &LibraryPage::itemClicked);
  connect(list_, &SyntaxList::lineActivated, this, &LibraryPage::itemActivated);
}

int LibraryPage::selectedRow() const {
  // The current row is the selection: the list selects one line, and a reload clears it.
  const int row = list_->currentRow();
  // The upper check covers a current row beyond the end: row 0 of an empty list gives -1.
  return row >= 0 && row < list_->count() ? row : -1;
}

}  // namespace klq::ui
