/*
 * Shows what the system clipboard holds, as text, as a picture or as a short notice, and connects
 * that window to its command and key. The window stacks three pages; refresh picks one from the
 * clipboard data and records the choice in shows_, which shownText relies on. Refresh runs at each
 * clipboard change, on showing and on a language change. The feature class creates the window on
 * first use and afterwards hides and shows the same one.
 */
#include "clipboard/ui/ClipboardWindow.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

#include "host/ui/CommandTable.h"
#include "editor/CodePage.h"
#include "editor/ui/ScriptEditor.h"
#include "settings/LanguageFile.h"

namespace {
constexpr const char* kSection = "ClipboardForm";
}

TClipboardForm::TClipboardForm(const klq::LanguageFile& language, const klq::CodePage& codePage,
                               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName("TClipboardForm");
  klq::ui::onTopExceptUnderModals(this);
  setModal(false);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName("ClipboardViewer1");
  text_ = new QPlainTextEdit(pages_);
  text_->setObjectName("TextView");
  text_->setReadOnly(true);
  text_->setFrameShape(QFrame::NoFrame);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  pictureArea_ = new QScrollArea(pages_);
  pictureArea_->setObjectName("PictureView");
  pictureArea_->setFrameShape(QFrame::NoFrame);
  pictureArea_->setAlignment(Qt::AlignCenter);
  picture_ = new QLabel(pictureArea_);
  picture_->setObjectName("Picture");
  // The scroll area does not resize its widget by default, so the label keeps the size that
  // refresh gives it and scroll bars appear when a picture is larger than the view.
  pictureArea_->setWidget(picture_);
  state_ = new QLabel(pages_);
  state_->setObjectName("StateView");
  state_->setAlignment(Qt::AlignCenter);
  state_->setWordWrap(true);
  pages_->addWidget(text_);
  pages_->addWidget(pictureArea_);
  pages_->addWidget(state_);
  row->addWidget(pages_, 1);

  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  bar->setOrientation(Qt::Vertical);
  bar->setMovable(false);
  close_ = new QToolButton(bar);
  close_->setObjectName("ToolButton1");
  close_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(close_);
  row->addWidget(bar);
  // Closing only hides the window: it goes on following the clipboard and can be shown again
  // without being rebuilt.
  connect(close_, &QToolButton::clicked, this, &QDialog::hide);

  // Must follow the creation of the button and the three pages, because it sets the button's text
  // and ends in refresh, which uses the pages.
  applyLanguage(language, codePage);
  resize(400, 400);
  // Comes after resize, since the offset depends on the window's own size. With a top-level parent
  // at (100,100) of 1000 by 800, the centre (599,499) less (199,199) places the window at
  // (400,300).
  if (parent) move(parent->geometry().center() - rect().center());
  // Follows the clipboard for as long as the window exists.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TClipboardForm::refresh);
  refresh();
}

void TClipboardForm::applyLanguage(const klq::LanguageFile& language, const klq::CodePage& codePage) {
  // The language file's texts are bytes in the code page, so they pass through UTF-8 on the way to
  // a QString.
  auto text = [&](const char* key) { return QString::fromStdString(codePage.toUtf8(language.text(kSection, key))); };
  setWindowTitle(text("Caption"));
  close_->setText(text("Button1"));
  emptyText_ = text("Empty");
  unknownText_ = text("Unknown");
  // A notice already on display has to be rewritten with the new texts.
  refresh();
}

void TClipboardForm::showViewer() {
  // Stays invalid until the window has been hidden once, so the first showing keeps the position
  // from the constructor.
  if (placed_.isValid()) setGeometry(placed_);
  refresh();
  show();
  raise();
  activateWindow();
}

void TClipboardForm::hideEvent(QHideEvent* event) {
  // Saved here rather than in the button's handler, so that the place is kept however the window
  // gets hidden.
  placed_ = geometry();
  QDialog::hideEvent(event);
}

QString TClipboardForm::shownText() const {
  // Both notices, Empty and Unknown, fall to the default case; a picture has no text to give.
  switch (shows_) {
    case Shows::Text: return text_->toPlainText();
    case Shows::Picture: return {};
    default: return state_->text();
  }
}

// The order of the tests decides what is shown when several formats are offered: an image wins
// over text, and an image that cannot be decoded falls through to the text or the notice. Each
// branch sets both the page and shows_, which must stay in step.
void TClipboardForm::refresh() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (data && data->hasImage()) {
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull()) {
      picture_->setPixmap(QPixmap::fromImage(image));
      picture_->adjustSize();
      pages_->setCurrentWidget(pictureArea_);
      shows_ = Shows::Picture;
      return;
    }
  }
  if (data && (data->hasText() || data->hasUrls())) {
    QString text = data->text();
    // Two addresses without text become two lines, one for each.
    if (text.isEmpty() && data->hasUrls())
      for (const QUrl& url : data->urls()) text += url.toDisplayString() + "\n";
    text_->setPlainText(text);
    pages_->setCurrentWidget(text_);
    shows_ = Shows::Text;
    return;
  }
  // A null data pointer counts as empty, which also keeps the format list below from being read
  // through it.
  const bool empty = !data || data->formats().isEmpty();
  shows_ = empty ? Shows::Empty : Shows::Unknown;
  state_->setText(empty ? emptyText_ : unknownText_ + "\n\n" + data->formats().join("\n"));
  pages_->setCurrentWidget(state_);
}

// --------------------------------------------------------------------------------------

namespace klq::ui {

ClipboardFeature::~ClipboardFeature() = default;

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::ToolButtonRow kRowButtons[] = {
    {16, klq::app::cmd::ClipboardViewer.name, klq::app::cmd::ClipboardViewer, "edit-paste", klq::app::ToolPicture::Clipboard, true},
};
const klq::app::WindowKeyRow kRowKeys[] = {
    {klq::app::cmd::ClipboardViewer, Qt::Key_F2, true, klq::app::KeyRule::Always},
};
// clang-format on
}  // namespace

klq::app::CommandRows ClipboardFeature::commandRows() const { return {{}, kRowButtons, kRowKeys}; }

void ClipboardFeature::attach(klq::app::CommandTable& commands) {
  // The handler captures this object, so the feature must outlive the command table's use of it.
  commands.on(klq::app::cmd::ClipboardViewer, [this] { showViewer(); });
}

void ClipboardFeature::showViewer() {
  // The main window becomes the Qt parent and deletes the viewer along with itself.
  if (!viewer_) viewer_ = new TClipboardForm(ctx_.language(), ctx_.editor().codePage(), ctx_.mainWindow());
  viewer_->showViewer();
}

void ClipboardFeature::applyLanguage() {
  // Nothing to do before the first showing: the constructor reads the language current at that
  // time.
  if (!viewer_) return;
  // Hiding stores the window's place; it stays hidden after the change until the command is used
  // again.
  viewer_->hide();
  viewer_->applyLanguage(ctx_.language(), ctx_.editor().codePage());
}

}  // namespace klq::ui
