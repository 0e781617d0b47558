/*
 * Builds the tabbed syntax panel and the list widget its pages share. SyntaxList is a view on
 * SyntaxLines, which holds either ready texts or raw lines that it converts when a row is asked
 * for. Selection, double click and Enter become signals of the list, and the panel passes them on
 * with the kind or format number added. filling_ in a list mutes the selection signal while code,
 * not the user, changes the current row.
 */
#include "syntax/ui/SyntaxPanel.h"

#include "platform/ui/PanelHeading.h"

#include "syntax/ui/ListHeading.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace klq::ui {

namespace {

// Draws list lines with tab stops a fixed distance apart, so tables in list files line up.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int tabUnits = 4;  // dialog units: a quarter of the average character width each

  // A line without tabs is left to the standard delegate. For the others the style draws the item
  // without its text, and the text is then drawn on top with the tab stops set.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    if (!text.contains('\t')) {
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    // The text was copied above; clearing it here keeps the style from drawing it a second time
    // with its own tab handling.
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : nullptr;
    if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    const QRect r = style ? style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w)
                          : opt.rect;
    QTextOption to;
    to.setWrapMode(QTextOption::NoWrap);
    // With an average character width of 6, 20 units give 6 * 20 / 4 = 30 pixels. Dividing by 4.0
    // keeps fractions, and the lower limit of 1 keeps the distance positive.
    to.setTabStopDistance(std::max(1.0, opt.fontMetrics.averageCharWidth() * tabUnits / 4.0));
    // The painter is shared with the other rows, so font and pen have to be put back.
    p->save();
    p->setFont(opt.font);
    p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                    : QPalette::Text));
    p->drawText(QRectF(r.adjusted(2, 0, -2, 0)), text, to);
    p->restore();
  }
};

// Indexed by kind number. The words become the first tab titles and part of the object names, such
// as "BoxTriggers".
const char* const kKindWords[SyntaxPanel::kKinds] = {"Triggers", "Receivers", "Instructions"};

}  // namespace

// The rows of a SyntaxList: either list-file lines kept as loaded, shown through the list's
// converter, or a few ready texts (the library's titles).
class SyntaxLines : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // A null show_ marks text mode: rowCount() and textAt() then use texts_. The store not in use is
  // emptied, and the reset makes attached views drop their old indexes.
  void setTexts(const QStringList& texts) {
    beginResetModel();
    lines_.clear();
    show_ = nullptr;
    texts_ = texts;
    endResetModel();
  }
  // Nothing is converted here, so loading costs the same for long lists as for short ones. An
  // empty `show` would leave the model without rows, because rowCount() would then count the
  // cleared texts_.
  void setLines(syntax::LineList lines, SyntaxList::ShowLine show) {
    beginResetModel();
    texts_.clear();
    lines_ = std::move(lines);
    show_ = std::move(show);
    endResetModel();
  }
  void setText(int row, const QString& text) {
    if (row < 0 || row >= rowCount()) return;
    if (show_) {
      // A changed line leaves the shared lines: keep every row as text from now on.
      QStringList all;
      all.reserve(rowCount());
      for (int i = 0; i < rowCount(); ++i) all << textAt(i);
      // textAt() needs both lines_ and show_, so they are dropped only after the loop has
      // converted all rows. The number of rows stays the same, which is why no reset is needed and
      // the view keeps its selection.
      lines_.clear();
      show_ = nullptr;
      texts_ = std::move(all);
    }
    texts_[row] = text;
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
  }
  // Gives an empty text for a row out of range, including -1. In line mode the converter runs on
  // every call; no result is stored.
  QString textAt(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return show_ ? show_(lines_[static_cast<std::size_t>(row)]) : texts_[row];
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat list has no child rows, and item models must answer 0 for a valid parent.
    if (parent.isValid()) return 0;
    // A view counts rows in int; lines past that are not shown.
    return show_ ? static_cast<int>(std::min<std::size_t>(lines_.size(), INT_MAX)) : texts_.size();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    return textAt(index.row());
  }

 private:
  // Used only while show_ is set; texts_ holds the rows otherwise.
  syntax::LineList lines_;
  SyntaxList::ShowLine show_;
  QStringList texts_;
};

SyntaxList::SyntaxList(const QString& name, QWidget* parent)
    : QListView(parent), lines_(new SyntaxLines(this)) {
  setObjectName(name);
  setAccessibleName(name);
  // The view creates its selection model here, so the connection to selectionModel() below has to
  // come later.
  setModel(lines_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setItemDelegate(new TabStopDelegate(this));
  // Fires for mouse, keyboard and setCurrentRow() alike. Losing the current row gives an invalid
  // index, which is not reported.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!filling_ && current.isValid()) emit selectionClicked(current.row());
          });
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { emit lineActivated(index.row()); });
}

void SyntaxList::setTabWidth(int units) {
  // The cast relies on the constructor having installed this delegate. Zero or negative units fall
  // back to 4. Tab stops do not alter row heights, so a repaint is enough.
  static_cast<TabStopDelegate*>(itemDelegate())->tabUnits = units > 0 ? units : 4;
  viewport()->update();
}

// Replaces all rows and leaves none current. filling_ covers both steps, so a reload is not
// reported as a choice by the user.
void SyntaxList::setLines(const QStringList& lines) {
  filling_ = true;
  lines_->setTexts(lines);
  setCurrentRow(-1);
  filling_ = false;
}

// The model keeps the converter and calls it whenever a row is drawn or read, so whatever it
// refers to must live as long as these lines are shown.
void SyntaxList::setLines(syntax::LineList lines, ShowLine show) {
  filling_ = true;
  lines_->setLines(std::move(lines), std::move(show));
  setCurrentRow(-1);
  filling_ = false;
}

int SyntaxList::count() const { return lines_->rowCount(); }
QString SyntaxList::text(int row) const { return lines_->textAt(row); }
void SyntaxList::setText(int row, const QString& text) { lines_->setText(row, text); }
// -1 when there is no current row, as an invalid index has row -1.
int SyntaxList::currentRow() const { return currentIndex().row(); }

// A negative row clears the selection and the current index together; clearing the selection alone
// would leave a current row behind.
void SyntaxList::setCurrentRow(int row) {
  if (row < 0) {
    selectionModel()->clear();
    return;
  }
  setCurrentIndex(lines_->index(row));
}

QRect SyntaxList::visualItemRect(int row) const { return visualRect(lines_->index(row)); }

void SyntaxList::mousePressEvent(QMouseEvent* e) {
  // A click on the line already selected changes nothing in the view, yet the user asked
  // for its description again: report it like a new selection.
  const int before = currentRow();
  QListView::mousePressEvent(e);
  const QModelIndex hit = indexAt(e->position().toPoint());
  // The row from before the press decides. With row 2 current, a press on row 2 is reported here;
  // a press on row 5 is reported by currentRowChanged, and the test against `before` prevents a
  // second signal. Other mouse buttons do not ask for the description again.
  if (hit.isValid() && e->button() == Qt::LeftButton && hit.row() == before && currentRow() == before)
    emit selectionClicked(before);
}

void SyntaxList::keyPressEvent(QKeyEvent* e) {
  // A row can be current without being selected, and Enter counts only for one that is both. The
  // key is then used up here and does not reach the view.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentRow() >= 0 &&
      selectionModel()->isSelected(currentIndex())) {
    emit enterPressed(currentRow());
    e->accept();
    return;
  }
  QListView::keyPressEvent(e);
}

void SyntaxList::focusInEvent(QFocusEvent* e) {
  // The view makes its first line current when it gets the focus with none; that would
  // report a selection (description, options) the user never made.
  const bool none = currentRow() < 0;
  filling_ = true;
  QListView::focusInEvent(e);
  // Clears only what the view has just set itself; a row that was current before stays. The
  // clearing also happens under filling_, so neither change is reported.
  if (none && currentRow() >= 0) selectionModel()->clear();
  filling_ = false;
}

SyntaxPanel::SyntaxPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("SyntaxPanel");
  setAccessibleName("Syntax panel");
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  heading_ = makePanelHeading("SYNTAX", "Label17", this);
  col->addWidget(heading_);

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  col->addWidget(pages_, 1);

  auto* script = new QWidget;
  script->setObjectName("PageScript");
  auto* scriptCol = new QVBoxLayout(script);
  scriptCol->setContentsMargins(0, 0, 0, 0);
  scriptPages_ = new QTabWidget(script);
  scriptPages_->setObjectName("PageControl2");
  scriptCol->addWidget(scriptPages_);
  const char* pageNames[kKinds] = {"PageTriggers", "PageReceivers", "PageInstructions"};
  // Tabs are added in kind order, so the tab index is the kind number; FlagsFeature reads the kind
  // from the current tab.
  for (int k = 0; k < kKinds; ++k) {
    QWidget* page = buildKindPage(k, kKindWords[k]);
    page->setObjectName(pageNames[k]);
    scriptPages_->addTab(page, kKindWords[k]);
  }
  // The order Script 0, Formats 1, Library 2 is fixed: showKindPage(), showFormatPage() and
  // setPageTexts() address these tabs by index.
  pages_->addTab(script, "Script");
  formatsPage_ = buildFormatsPage();
  pages_->addTab(formatsPage_, "Formats");

  libraryPage_ = new QWidget;
  libraryPage_->setObjectName("PageLibrary");
  auto* libCol = new QVBoxLayout(libraryPage_);
  libCol->setContentsMargins(0, 0, 0, 0);
  pages_->addTab(libraryPage_, "Library");

  pages_->setCurrentIndex(0);
  scriptPages_->setCurrentIndex(0);
}

// Fills kinds_[kind], which the other methods use without checks, so it has to run for all kinds
// in the constructor.
QWidget* SyntaxPanel::buildKindPage(int kind, const QString& word) {
  KindPage& kp = kinds_[kind];
  kp.page = new QWidget;
  auto* col = new QVBoxLayout(kp.page);
  col->setContentsMargins(0, 0, 0, 0);
  kp.splitter = new QSplitter(Qt::Vertical, kp.page);
  kp.splitter->setObjectName("Splitter" + word);
  kp.splitter->setHandleWidth(5);
  // The user cannot drag either half down to nothing; setOptionsShown() is the way to hide the
  // options.
  kp.splitter->setChildrenCollapsible(false);
  col->addWidget(kp.splitter);

  auto* upper = new QWidget;
  auto* upperCol = new QVBoxLayout(upper);
  upperCol->setContentsMargins(0, 0, 0, 0);
  upperCol->setSpacing(0);
  kp.itemHeading = new ListHeading("Heading" + word, upper);
  kp.items = new SyntaxList("Box" + word, upper);
  upperCol->addWidget(kp.itemHeading);
  upperCol->addWidget(kp.items, 1);

  kp.optionsHalf = new QWidget;
  kp.optionsHalf->setObjectName("Options" + word);
  auto* lowerCol = new QVBoxLayout(kp.optionsHalf);
  lowerCol->setContentsMargins(0, 0, 0, 0);
  lowerCol->setSpacing(0);
  kp.optionsHeading = new ListHeading("Heading" + word + "Options", kp.optionsHalf);
  kp.options = new SyntaxList("Box" + word + "Options", kp.optionsHalf);
  lowerCol->addWidget(kp.optionsHeading);
  lowerCol->addWidget(kp.options, 1);

  kp.splitter->addWidget(upper);
  kp.splitter->addWidget(kp.optionsHalf);
  kp.splitter->setSizes({1, 1});  // the options half takes half the page at start

  // A list's accessible name follows its caption, or its own name while it has none.
  auto follow = [](SyntaxList* list, ListHeading* heading, const QString& fallback) {
    QObject::connect(heading, &ListHeading::captionChanged, list, [list, fallback](const QString& c) {
      list->setAccessibleName(c.isEmpty() ? fallback : c);
    });
  };
  follow(kp.items, kp.itemHeading, word);
  follow(kp.options, kp.optionsHeading, word + " options");
  // The connections react only to later caption changes, so the first names are set by hand. They
  // replace the object names that SyntaxList took as accessible names.
  kp.items->setAccessibleName(word);
  kp.options->setAccessibleName(word + " options");

  // The kind is captured by value, so one handler can serve the three lists and still tell them
  // apart.
  connect(kp.items, &SyntaxList::selectionClicked, this, [this, kind](int r) { emit itemClicked(kind, r); });
  connect(kp.items, &SyntaxList::lineActivated, this, [this, kind](int r) { emit itemActivated(kind, r); });
  connect(kp.options, &SyntaxList::selectionClicked, this, [this, kind](int r) { emit optionClicked(kind, r); });
  connect(kp.options, &SyntaxList::lineActivated, this, [this, kind](int r) { emit optionActivated(kind, r); });
  if (kind == 0)  // Enter inserts the selected trigger
    connect(kp.items, &SyntaxList::enterPressed, this, [this](int r) { emit itemActivated(0, r); });
  return kp.page;
}

QWidget* SyntaxPanel::buildFormatsPage() {
  auto* page = new QWidget;
  page->setObjectName("PageFormats");
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* bar = new QToolBar(page);
  bar->setObjectName("ToolBarFormats");
  formatMenu_ = new QMenu(this);
  formatMenu_->setObjectName("PopupMenu2");
  formatButton_ = new QToolButton(bar);
  formatButton_->setObjectName("ToolButton17");
  formatButton_->setText("[...]");
  formatButton_->setToolTip("Open Format...");
  formatButton_->setAccessibleName("Open Format...");
  formatButton_->setPopupMode(QToolButton::InstantPopup);
  formatButton_->setMenu(formatMenu_);
  bar->addWidget(formatButton_);
  col->addWidget(bar);
  connect(formatMenu_, &QMenu::aboutToShow, this, [this] {
    // An empty menu has nothing to show, so its opening is not announced.
    if (!formatMenu_->actions().isEmpty()) emit formatMenuOpening();
  });

  formatPages_ = new QTabWidget(page);
  formatPages_->setObjectName("PageControl3");
  formatPages_->tabBar()->hide();  // pages are reached through the formats menu
  col->addWidget(formatPages_, 1);
  // Formats count from 1 in names and signals, but from 0 in formats_ and the tabs: format 1 is
  // formats_[0] on tab 0.
  for (int f = 1; f <= kFormats; ++f) {
    FormatPage& fp = formats_[f - 1];
    fp.page = new QWidget;
    fp.page->setObjectName(QString("PageFormat%1").arg(f));
    auto* fcol = new QVBoxLayout(fp.page);
    fcol->setContentsMargins(0, 0, 0, 0);
    fcol->setSpacing(0);
    fp.heading = new ListHeading(QString("HeadingFormat%1").arg(f), fp.page);
    fp.list = new SyntaxList(QString("BoxFormat%1").arg(f), fp.page);
    fp.list->setAccessibleName(QString("Format %1").arg(f));
    fcol->addWidget(fp.heading);
    fcol->addWidget(fp.list, 1);
    formatPages_->addTab(fp.page, QString("[%1]").arg(f));
    // Pages start hidden and appear through setFormatPageVisible().
    formatPages_->setTabVisible(f - 1, false);
    SyntaxList* list = fp.list;
    connect(fp.heading, &ListHeading::captionChanged, list, [list, f](const QString& c) {
      list->setAccessibleName(c.isEmpty() ? QString("Format %1").arg(f) : c);
    });
    connect(list, &SyntaxList::selectionClicked, this, [this, f](int r) { emit formatClicked(f, r); });
    connect(list, &SyntaxList::lineActivated, this, [this, f](int r) { emit formatActivated(f, r); });
  }
  return page;
}

void SyntaxPanel::setOptionsShown(int kind, bool shown) {
  KindPage& kp = kinds_[kind];
  kp.optionsHalf->setVisible(shown);
  // Handle 1 is the bar between the two halves. It goes with the options half, so no loose bar is
  // left under the item list.
  if (kp.splitter->count() > 1) kp.splitter->handle(1)->setVisible(shown);
}

// isVisible() would also be false while another tab covers this page; isHidden() tells whether
// this half itself was hidden.
bool SyntaxPanel::optionsShown(int kind) const { return !kinds_[kind].optionsHalf->isHidden(); }

// Here and in the next three methods f counts from 1, while tabs count from 0.
void SyntaxPanel::setFormatPageVisible(int f, bool visible) { formatPages_->setTabVisible(f - 1, visible); }
bool SyntaxPanel::formatPageVisible(int f) const { return formatPages_->isTabVisible(f - 1); }
void SyntaxPanel::setFormatTabText(int f, const QString& text) { formatPages_->setTabText(f - 1, text); }
QString SyntaxPanel::formatTabText(int f) const { return formatPages_->tabText(f - 1); }

// Actions owned by the menu are deleted with this, and their connections to showFormatPage() go
// with them.
void SyntaxPanel::clearFormatMenu() { formatMenu_->clear(); }

// `page` counts from 0, unlike the f of the format methods. A caption "A & B" is stored as "A &&
// B" and shown with a single "&".
void SyntaxPanel::addFormatMenuItem(const QString& caption, int page) {
  // Captions are shown as written: a "&" is no keyboard mnemonic here.
  QAction* a = formatMenu_->addAction(QString(caption).replace('&', "&&"));
  a->setData(page);
  connect(a, &QAction::triggered, this, [this, page] { showFormatPage(page); });
}

// A page out of range still brings the Formats tab to the front, but leaves the current format and
// the focus alone. Page 0 opens format 1.
void SyntaxPanel::showFormatPage(int page) {
  pages_->setCurrentWidget(pages_->widget(1));
  if (page >= 0 && page < kFormats) {
    formatPages_->setCurrentIndex(page);
    formats_[page].list->setFocus();
  }
}

// `kind` is not checked and must be a valid index into kinds_. The tabs are switched first, so
// that the list is on the visible page when it takes the focus.
void SyntaxPanel::showKindPage(int kind) {
  pages_->setCurrentIndex(0);
  scriptPages_->setCurrentIndex(kind);
  kinds_[kind].items->setFocus();
}

void SyntaxPanel::setTabWidth(int units) {
  for (auto& kp : kinds_) {
    kp.items->setTabWidth(units);
    kp.options->setTabWidth(units);
  }
  for (auto& fp : formats_) fp.list->setTabWidth(units);
}

// Changes only what the user sees. Object names stay as built, so lookups by name do not depend on
// the language.
void SyntaxPanel::setPageTexts(const QString& script, const QString& triggers,
                               const QString& receivers, const QString& instructions,
                               const QString& formats, const QString& library,
                               const QString& formatButtonHint) {
  pages_->setTabText(0, script);
  scriptPages_->setTabText(0, triggers);
  scriptPages_->setTabText(1, receivers);
  scriptPages_->setTabText(2, instructions);
  pages_->setTabText(1, formats);
  pages_->setTabText(2, library);
  formatButton_->setToolTip(formatButtonHint);
  formatButton_->setAccessibleName(formatButtonHint);
}

void SyntaxPanel::setHeadingText(const QString& text) { heading_->setText(text); }

}  // namespace klq::ui
