/*
 * Builds the document information dialog from a ready-made ScriptInfo: labelled rows, the flag
 * list, then more labelled rows. Texts arrive as code-page bytes and are converted for display.
 * The dialog keeps its own copy of the information for the Copy button but only a reference to the
 * code page, which must therefore outlive it.
 */
#include "editor/ui/DocumentInformationWindow.h"
#include "platform/ui/Dialogs.h"

#include "editor/CodePage.h"

#include <QApplication>
#include <QShortcut>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QScreen>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace klq::ui {

namespace {
constexpr int kHelpTopic = 12;
}  // namespace

TInfoScriptForm::TInfoScriptForm(QWidget* parent, const QString& title, const klq::ScriptInfo& info,
                                 const klq::CodePage& page)
    : QDialog(parent, Qt::Tool), info_(info), page_(page) {
  setObjectName(QStringLiteral("TInfoScriptForm"));
  useDialogFrame(this);
  setWindowTitle(title);
  auto shown = [&page](const std::string& bytes) { return QString::fromStdString(page.toUtf8(bytes)); };

  // A value wider than this is shown elided, whole in its tool tip: the window stays
  // within the screen whatever a script's header holds.
  const QRect screen = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  // The room for a value lies between 200 and 640 pixels, leaving 240 for the rest where the
  // screen allows: a width of 800 gives 560, 1920 gives 640, and 400 gives 200.
  const int valueRoom = std::max(200, std::min(640, screen.width() - 240));

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(2);
  int row = 0;
  int number = 0;  // of the labelled rows
  auto addRow = [&](const klq::InfoRow& r) {
    auto* label = new QLabel(shown(r.label), this);
    const QString whole = shown(r.value);
    auto* value = new QLabel(this);
    if (value->fontMetrics().horizontalAdvance(whole) > valueRoom) {
      value->setText(value->fontMetrics().elidedText(whole, Qt::ElideMiddle, valueRoom));
      value->setToolTip(whole);
    } else {
      value->setText(whole);
    }
    ++number;
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    value->setObjectName(QStringLiteral("Value%1").arg(number));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  };
  for (const klq::InfoRow& r : info.rowsBefore) addRow(r);
  auto* heading = new QLabel(shown(info.flagHeading), this);
  heading->setObjectName(QStringLiteral("FlagHeading"));
  grid->addWidget(heading, row++, 0, 1, 2);
  FlagList = new QListWidget(this);
  FlagList->setObjectName(QStringLiteral("FlagList"));
  for (const std::string& l : info.flagLines) FlagList->addItem(shown(l));
  // Room for five lines of text plus the frame; a longer list scrolls, so many flags don't stretch
  // the window.
  FlagList->setFixedHeight(FlagList->fontMetrics().height() * 5 + 2 * FlagList->frameWidth());
  grid->addWidget(FlagList, row++, 0, 1, 2);
  for (const klq::InfoRow& r : info.rowsAfter) addRow(r);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  QPushButton* copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
  QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
  ok->setObjectName(QStringLiteral("OkButton"));
  copy->setObjectName(QStringLiteral("CopyButton"));
  help->setObjectName(QStringLiteral("HelpButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(copy, &QPushButton::clicked, this, &TInfoScriptForm::copyToClipboard);
  connect(help, &QPushButton::clicked, this, [this] {
    // Looked up at the click, since the handler is set after construction; without one, Help does
    // nothing.
    if (help_) help_(kHelpTopic);
  });
  // F1 is the window's help key, as in every window with a Help button.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  setMaximumSize(screen.size());
  // At least 400 pixels wide, or wider if the content asks for it, but the screen's size wins over
  // both.
  resize(std::min(std::max(400, sizeHint().width()), screen.width()), std::min(sizeHint().height(), screen.height()));
}

QString TInfoScriptForm::copyText() const {
  // Made from the stored information and not from the labels, so a value elided on screen is not
  // cut short by that in the copy.
  return QString::fromStdString(page_.toUtf8(klq::scriptInformationText(info_)));
}

void TInfoScriptForm::copyToClipboard() { QApplication::clipboard()->setText(copyText()); }

}  // namespace klq::ui
