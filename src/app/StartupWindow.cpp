/*
 * Builds one frameless window that serves twice: during start-up it shows progress, later it
 * returns as the About window. The constructor lays out the information rows, notice, credits,
 * progress line and a hidden Close button; rows are then filled by index, and section and status
 * texts are painted at once because the event loop may not be running yet. Showing it as About
 * reveals the Close button, and that button's state also decides whether Escape hides the window.
 * Hiding keeps the widget and its rows, so they can be shown again.
 */
#include "app/StartupWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/StartupRules.h"
#include "platform/ui/Desktop.h"
#include "settings/WebLinks.h"
#include "host/ui/AppIcon.h"

namespace {

struct RowText {
  const char* caption;
  const char* value;
};

// Rows 11 to 14 carry fixed credits; the rest start as "?" and are filled at start-up.
constexpr RowText kRowTexts[TSplashF::kRows] = {
    {"KLQ Script Editor version:", "?"},
    {"Compatible with KLQ:", "250"},
    {"KLQ version:", "?"},
    {"Date of KLQ Release:", "?"},
    {"KLQ language:", "?"},
    {"Version of XJQLib1.DLL:", "?"},
    {"Version of Vael:", "?"},
    {"Vael3 directory:", "?"},
    {"KLQ Script Editor directory:", "?"},
    {"Quantity of run:", "?"},
    {"Interface language:", "?"},
    {"Author:", "The KLQ Script Editor developers"},
    {"Powered by:", "Qt 6"},
    {"Components were used:", "QScintilla, zlib"},
    {"Additional programms were used:", "GoogleTest, Google Benchmark"},
};

const char* const kNotice =
    "IMPORTANT!\r\nThis editor is out of date and is not supported by Zyx Team anymore!\r\n"
    "Use the latest version of \"KLQ Scripter\" instead.";

const char* const kThanks =
    "To every script author who tried the editor, reported a fault or suggested an "
    "improvement, to the keepers of the KLQ reference, and to the makers of ";

// The thanks text with the web page of each component the program is built with.
QString creditsText() {
  // Each name and address is escaped before the tags are put round it, so only the tags act as
  // markup.
  QStringList links;
  for (const klq::Component& c : klq::builtWithComponents())
    links << QString("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(c.address).toHtmlEscaped(),
                                                   QString::fromLatin1(c.name).toHtmlEscaped());
  // takeLast needs at least one component; three of them read "A, B and C".
  const QString last = links.takeLast();
  return QString(kThanks).toHtmlEscaped() + links.join(", ") + " and " + last + ".";
}

}  // namespace

TSplashF::TSplashF(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("TSplashF");
  setWindowTitle("KLQ Script Editor");
  setWindowIcon(klq::app::appIcon());
  // A first size only; fitSize at the end may enlarge it once the texts are in place.
  setFixedSize(480, 440);
  setAutoFillBackground(true);
  setStyleSheet("TSplashF { border: 1px solid palette(dark); }");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setObjectName("Image1");
  icon->setPixmap(klq::app::appIcon().pixmap(32, 32));
  icon->setAccessibleName("KLQ Script Editor");
  auto* title = new QLabel("KLQ Script Editor", this);
  title->setObjectName("Label1");
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  title->setFont(big);
  head->addWidget(icon);
  head->addWidget(title, 1);
  layout->addLayout(head);

  list_ = new QTreeWidget(this);
  list_->setObjectName("ListView1");
  list_->setAccessibleName("Information");
  list_->setColumnCount(2);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setFocusPolicy(Qt::NoFocus);
  // Items are appended in table order, so a row number is also its topLevelItem index, which
  // setInfo, info and caption rely on.
  for (int row = 0; row < kRows; ++row) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, kRowTexts[row].caption);
    item->setText(1, kRowTexts[row].value);
  }
  list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(true);
  // Every row in sight, without a scroll bar.
  list_->setMinimumHeight(kRows * list_->sizeHintForRow(0) + 2 * list_->frameWidth() + 2);
  layout->addWidget(list_, 1);

  // Under the list rather than over it, so that it hides none of the information rows.
  notice_ = new QLabel(QString::fromLatin1(kNotice).replace("\r\n", "\n"), this);
  notice_->setObjectName("Notice");
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setWordWrap(true);
  notice_->setStyleSheet(
      "QLabel { color: red; background: palette(base); border: 2px solid red; padding: 4px; "
      "font-weight: bold; }");
  layout->addWidget(notice_);

  auto* thanks = new QGroupBox(" Special thanks: ", this);
  thanks->setObjectName("GroupBox1");
  auto* thanksLayout = new QVBoxLayout(thanks);
  auto* thanksText = new QLabel(creditsText(), thanks);
  thanksText->setObjectName("Label2");
  thanksText->setWordWrap(true);
  thanksText->setTextFormat(Qt::RichText);
  thanksText->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // QLabel emits linkActivated only while it does not open links itself, so openExternalLinks must
  // stay off for this handler to run.
  connect(thanksText, &QLabel::linkActivated, this,
          [](const QString& link) { klq::ui::DesktopService::current().openUrl(QUrl(link)); });
  thanksLayout->addWidget(thanksText);
  layout->addWidget(thanks);

  sectionLine_ = new QWidget(this);
  sectionLine_->setObjectName("Panel1");
  sectionLine_->setAutoFillBackground(true);
  sectionLine_->setStyleSheet("background: black; color: lime;");
  auto* line = new QHBoxLayout(sectionLine_);
  line->setContentsMargins(4, 2, 4, 2);
  section_ = new QLabel(sectionLine_);
  section_->setObjectName("LabelSection");
  section_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  status_ = new QLabel(sectionLine_);
  status_->setObjectName("LabelStatus");
  status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(section_);
  line->addWidget(status_, 1);
  layout->addWidget(sectionLine_);

  close_ = new QPushButton("Close", this);
  close_->setObjectName("Button1");
  // Stays hidden until showAbout; a hidden button takes no room in the layout.
  close_->setVisible(false);
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close_);
  layout->addLayout(buttons);

  menu_ = new QMenu(this);
  menu_->setObjectName("PopupMenu1");
  QAction* copy = menu_->addAction("Copy");
  copy->setObjectName("Copy1");
  connect(copy, &QAction::triggered, this, &TSplashF::copyRows);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, so the viewport and not the list
  // does the mapping.
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
  fitSize();
}

// Runs other pending events as well as the paint, among them the termination request queued by
// main.cpp, so a call during start-up may end the program instead of returning.
void TSplashF::paintNow() {
  if (isVisible()) QCoreApplication::processEvents();
}

void TSplashF::setSection(const QString& text) {
  section_->setText(text);
  paintNow();
}
void TSplashF::setStatus(const QString& text) {
  status_->setText(text);
  paintNow();
}
QString TSplashF::section() const { return section_->text(); }
QString TSplashF::status() const { return status_->text(); }
// isHidden tells of the line's own state; isVisible would also be false whenever the whole window
// is hidden.
bool TSplashF::sectionVisible() const { return !sectionLine_->isHidden(); }
void TSplashF::hideSection() { sectionLine_->hide(); }

// Rows out of range are ignored. Nothing is painted here: a new value appears when events are next
// processed, as in a setStatus call.
void TSplashF::setInfo(int row, const QString& value) {
  if (row < 0 || row >= kRows) return;
  list_->topLevelItem(row)->setText(1, value);
}
QString TSplashF::info(int row) const {
  return row >= 0 && row < kRows ? list_->topLevelItem(row)->text(1) : QString();
}
QString TSplashF::caption(int row) const {
  return row >= 0 && row < kRows ? list_->topLevelItem(row)->text(0) : QString();
}

// infoRowsText joins each pair: "Powered by:" and "Qt 6" become "Powered by: Qt 6" and CR LF.
QString TSplashF::rowsText() const {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int row = 0; row < kRows; ++row)
    rows.emplace_back(caption(row).toStdString(), info(row).toStdString());
  return QString::fromStdString(klq::app::infoRowsText(rows));
}

void TSplashF::copyRows() { QGuiApplication::clipboard()->setText(rowsText()); }

void TSplashF::showStartup() {
  // Subtracting the window's own centre from the screen's gives the top left corner: in a 1920 x
  // 1080 area at 0,0 a 480 x 440 window has centres 959,539 and 239,219 and goes to 720,320.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  raise();
  // main.cpp builds the main window right after this, before the event loop starts, so the
  // painting has to happen here.
  QCoreApplication::processEvents();
}

void TSplashF::fitSize() {
  // The designed size, or what the texts need with this platform's font.
  layout()->activate();
  // A hint of 470 x 500 gives 480 x 500: each side grows alone and neither goes below the design.
  setFixedSize(std::max(480, sizeHint().width()), std::max(440, sizeHint().height()));
}

void TSplashF::showAbout() {
  close_->setVisible(true);
  // After the button is revealed, since it can add height, and before centring, which uses the new
  // size.
  fitSize();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  raise();
  activateWindow();
  close_->setFocus();
}

bool TSplashF::closeButtonVisible() const { return !close_->isHidden(); }

// Escape hides the window only once showAbout has revealed the button; until then it goes to
// QWidget like other keys.
void TSplashF::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && closeButtonVisible()) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}
