/*
 * Builds a tool window from Qt widgets and passes plain text in and out of it; no file is read or
 * written here. The checked state of ToolButton1 is the one record of edit mode, and setEditMode()
 * derives from it whether the boxes take typing and whether Save can be clicked. An owner fills
 * the boxes with showItem(), waits for saveRequested() and then reads the texts back. Closing runs
 * through hideEvent(), which ends edit mode and emits hidden(), so the same window can be shown
 * again later.
 */
#include "library/ui/LibraryBrowser.h"
#include "platform/ui/Dialogs.h"

#include "host/ui/AppIcon.h"
#include "editor/CodePage.h"
#include "settings/LanguageFile.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Only CR LF pairs change: "a\r\nb" becomes "a\nb", while a CR standing alone is kept.
QString lf(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }
}  // namespace

TBr_lib::TBr_lib(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("TBr_lib");
  klq::ui::useDialogFrame(this);
  setWindowTitle("Library Browser");
  resize(400, 400);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);

  // Tool bar: edit mode, save | help, close.
  auto* bar = new QWidget(this);
  bar->setObjectName("ToolBar1");
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(2, 2, 2, 0);
  barRow->setSpacing(1);
  // Creates one button and appends it to the row, so the order of the calls is the order on
  // screen. The hint doubles as the accessible name because the button shows an icon and no text.
  auto button = [&](const char* name, const char* theme, klq::app::ToolPicture picture, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIconSize(QSize(18, 18));
    b->setIcon(klq::app::toolIcon(theme, picture));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    barRow->addWidget(b);
    return b;
  };
  ToolButton1 = button("ToolButton1", "document-edit", klq::app::ToolPicture::EditMode, "Edit mode ON/OFF");
  ToolButton1->setCheckable(true);
  ToolButton2 = button("ToolButton2", "document-save", klq::app::ToolPicture::Save, "Save");
  barRow->addSpacing(8);
  ToolButton6 = button("ToolButton6", "help-contents", klq::app::ToolPicture::Help, "Help");
  ToolButton5 = button("ToolButton5", "window-close", klq::app::ToolPicture::Close, "Close");
  barRow->addStretch(1);
  col->addWidget(bar);

  // The path row: the box starts right after the label and ends 4 pixels before the
  // right edge, whatever the window's width.
  auto* pathRow = new QHBoxLayout;
  pathRow->setContentsMargins(0, 0, 4, 0);
  pathRow->setSpacing(0);
  Label1 = new QLabel(" Path to library: ", this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setReadOnly(true);
  Edit1->setAccessibleName("Path to library");
  pathRow->addWidget(Label1);
  pathRow->addWidget(Edit1, 1);
  col->addLayout(pathRow);

  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName("Splitter1");
  splitter_->setHandleWidth(5);
  splitter_->setChildrenCollapsible(false);
  col->addWidget(splitter_, 1);

  auto* upper = new QWidget(splitter_);
  upper->setObjectName("Panel2");
  auto* upperCol = new QVBoxLayout(upper);
  upperCol->setContentsMargins(0, 0, 4, 0);  // the title box: the panel's width minus 4
  upperCol->setSpacing(1);
  Label2 = new QLabel(" Title:", upper);
  Label2->setObjectName("Label2");
  Edit2 = new QLineEdit(upper);
  Edit2->setObjectName("Edit2");
  Edit2->setAccessibleName("Title");
  Label3 = new QLabel(" Description:", upper);
  Label3->setObjectName("Label3");
  Memo2 = new QPlainTextEdit(upper);
  Memo2->setObjectName("Memo2");
  Memo2->setAccessibleName("Description");
  Label2->setBuddy(Edit2);
  Label3->setBuddy(Memo2);
  upperCol->addWidget(Label2);
  upperCol->addWidget(Edit2);
  upperCol->addWidget(Label3);
  upperCol->addWidget(Memo2, 1);

  auto* lower = new QWidget(splitter_);
  lower->setObjectName("Panel3");
  auto* lowerCol = new QVBoxLayout(lower);
  lowerCol->setContentsMargins(0, 0, 0, 0);
  lowerCol->setSpacing(1);
  Label4 = new QLabel(" Script:", lower);
  Label4->setObjectName("Label4");
  Memo1 = new QPlainTextEdit(lower);
  Memo1->setObjectName("Memo1");
  Memo1->setAccessibleName("Script");
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Label4->setBuddy(Memo1);
  lowerCol->addWidget(Label4);
  lowerCol->addWidget(Memo1, 1);
  // Extra height is shared 2 to 3: of 100 further pixels about 40 go to the upper half and 60 to
  // the script.
  splitter_->setStretchFactor(0, 2);
  splitter_->setStretchFactor(1, 3);

  connect(ToolButton1, &QToolButton::toggled, this, &TBr_lib::setEditMode);
  connect(ToolButton2, &QToolButton::clicked, this, &TBr_lib::saveRequested);
  connect(ToolButton5, &QToolButton::clicked, this, &QWidget::close);
  connect(ToolButton6, &QToolButton::clicked, this, [this] {
    // The handler is optional; until one is set, the button and F1 do nothing.
    if (help_) help_(kHelpContext);
  });
  // F1 is the window's help key, as in every window with a Help button.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, ToolButton6, &QToolButton::click);
  // The button starts unchecked, so this call goes straight to the part that locks the boxes and
  // disables Save. Without it the boxes would take typing while the button shows edit mode off.
  setEditMode(false);
}

void TBr_lib::applyTexts(const klq::LanguageFile& language, const klq::CodePage& page) {
  auto text = [&](const char* key) {
    return QString::fromStdString(page.toUtf8(language.text("LibBrowser", key)));
  };
  setWindowTitle(text("Caption"));
  Label1->setText(" " + text("Label1") + " ");
  Label2->setText(" " + text("Label2"));
  Label3->setText(" " + text("Label3"));
  Label4->setText(" " + text("Label4"));
  // The keys do not follow the widgets' numbers: "Button3" belongs to ToolButton5. ToolButton6 has
  // no entry and keeps the hint given in the constructor.
  const std::pair<QToolButton*, const char*> hints[] = {
      {ToolButton1, "Button1"}, {ToolButton2, "Button2"}, {ToolButton5, "Button3"}};
  for (const auto& [b, key] : hints) {
    b->setToolTip(text(key));
    b->setAccessibleName(text(key));
  }
}

// Replaces whatever the boxes hold, including typed text that was not saved.
void TBr_lib::showItem(const QString& path, const QString& title, const QString& description,
                       const QString& script) {
  Edit1->setText(path);
  Edit2->setText(title);
  Memo2->setPlainText(lf(description));
  Memo1->setPlainText(lf(script));
  setEditMode(false);
}

void TBr_lib::setEditMode(bool on) {
  // When the states differ, only the button is moved here; the nested call then finds them equal
  // and sets the boxes. A click on the button arrives with the state already changed, so it passes
  // this test at once.
  if (ToolButton1->isChecked() != on) {
    ToolButton1->setChecked(on);  // comes back here through toggled()
    return;
  }
  Edit2->setReadOnly(!on);
  Memo2->setReadOnly(!on);
  Memo1->setReadOnly(!on);
  ToolButton2->setEnabled(on);
}

bool TBr_lib::editMode() const { return ToolButton1->isChecked(); }

void TBr_lib::setScriptFont(const QFont& font) { Memo1->setFont(font); }

QString TBr_lib::path() const { return Edit1->text(); }
QString TBr_lib::title() const { return Edit2->text(); }
QString TBr_lib::description() const { return Memo2->toPlainText(); }
QString TBr_lib::script() const { return Memo1->toPlainText(); }

void TBr_lib::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // the desktop minimised it with the main window
  // Edit mode ends before the signal goes out, so a receiver of hidden() finds the boxes
  // read-only.
  setEditMode(false);
  emit hidden();
}

void TBr_lib::keyPressEvent(QKeyEvent* event) {
  // close() leads to hideEvent(), so Esc ends edit mode and emits hidden() just as the Close
  // button does.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
