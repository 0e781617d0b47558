/*
 * Builds the description panel: a vertical tool bar, a read-only text box and, behind a splitter,
 * a box that shows either a caption or a picture. PictureView keeps the source image and derives
 * from it the pixmap that it paints, so transparency can be switched on and off without loss. The
 * panel's picture menu drives those switches through checkable actions. The panel decides nothing
 * about content: its owner sets text, caption and picture through the methods and reaches the
 * buttons through the accessors.
 */
#include "syntax/ui/CommentPanel.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace klq::ui {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName("DescriptionImageBmp");
  setAccessibleName("Description picture");
  // With this policy a right click emits customContextMenuRequested, which CommentPanel connects
  // to its picture menu.
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void PictureView::setImage(const QImage& image) {
  image_ = image;
  rebuild();
}

// Stretching only changes how the pixmap is drawn, so a repaint is enough; transparency changes
// the pixmap itself and needs rebuild().
void PictureView::setStretch(bool on) {
  stretch_ = on;
  update();
}

void PictureView::setTransparent(bool on) {
  transparent_ = on;
  rebuild();
}

QSize PictureView::sizeHint() const { return image_.isNull() ? QSize(64, 64) : image_.size(); }

// Derives shown_ from image_ and must run whenever image_ or transparent_ changes. A null image
// gives a null pixmap, which paintEvent skips; that test also keeps pixel() from being called on
// an empty image.
void PictureView::rebuild() {
  if (image_.isNull()) {
    shown_ = QPixmap();
  } else if (transparent_) {
    // The bottom-left pixel names the background colour, as bitmap pictures expect.
    QPixmap pm = QPixmap::fromImage(image_);
    const QRgb key = image_.pixel(0, image_.height() - 1);
    // The mask hides every pixel that equals the key colour, including those inside the picture
    // and not just the border around it.
    pm.setMask(QBitmap::fromImage(image_.createMaskFromColor(key, Qt::MaskInColor)));
    shown_ = pm;
  } else {
    shown_ = QPixmap::fromImage(image_);
  }
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter p(this);
  if (stretch_)
    p.drawPixmap(rect(), shown_);
  else
    p.drawPixmap(0, 0, shown_);
}

CommentPanel::CommentPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("Panel18");
  setAccessibleName("Descriptions");
  setWindowTitle("Descriptions");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar2");
  bar->setOrientation(Qt::Vertical);
  bar->setIconSize(QSize(16, 16));
  auto makeButton = [bar](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    // Buttons start disabled, and no method of the panel enables them; the owner does that through
    // the accessors.
    b->setEnabled(false);
    bar->addWidget(b);
    return b;
  };
  links_ = makeButton("ToolButton27", "[..]", "Go to mentioned formats...");
  previous_ = makeButton("ToolButton32", "<", "Previous image");
  next_ = makeButton("ToolButton30", ">", "Next image");
  stop_ = makeButton("ToolButton29", "X", "Stop search");
  linksMenu_ = new QMenu(this);
  linksMenu_->setObjectName("PopupMenu3");
  links_->setMenu(linksMenu_);
  // InstantPopup opens the menu on a plain press, without the button triggering an action of its
  // own.
  links_->setPopupMode(QToolButton::InstantPopup);
  row->addWidget(bar);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("SplitterImage");
  splitter_->setHandleWidth(5);
  row->addWidget(splitter_, 1);

  box_ = new QPlainTextEdit(splitter_);
  box_->setObjectName("CommentBox");
  // setReadOnly resets the text interaction flags, so it has to come before the call below that
  // adds keyboard selection.
  box_->setReadOnly(true);
  box_->setAccessibleName("Descriptions");
  box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Read-only, yet reachable from the keyboard so the text can be read and copied.
  box_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The text box must stay at index 0 and the image box at index 1: the stretch factors, handle(1)
  // and the sizes in showPicture rely on this order.
  splitter_->addWidget(box_);

  imageBox_ = new QWidget(splitter_);
  imageBox_->setObjectName("ImageBox");
  imageBox_->setAccessibleName("Picture");
  auto* grid = new QGridLayout(imageBox_);
  grid->setContentsMargins(0, 0, 0, 0);
  caption_ = new QLabel(imageBox_);
  caption_->setObjectName("ImageBoxCaption");
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setWordWrap(true);
  caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Created after the caption and put in the same grid cell, so it is stacked above it; hiding the
  // picture brings the caption back.
  picture_ = new PictureView(imageBox_);
  grid->addWidget(caption_, 0, 0);
  grid->addWidget(picture_, 0, 0);  // covers the caption while shown
  picture_->hide();
  splitter_->addWidget(imageBox_);
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 1);

  pictureMenu_ = new QMenu(this);
  pictureMenu_->setObjectName("PopupMenu5");
  transparent_ = pictureMenu_->addAction("Transparent background");
  transparent_->setObjectName("Transparentbackground1");
  transparent_->setCheckable(true);
  stretch_ = pictureMenu_->addAction("Stretch image");
  stretch_->setObjectName("Stretchimage1");
  stretch_->setCheckable(true);
  // The actions hold the state the user sees, so change it through them; calling the PictureView
  // setters directly would leave the check marks behind.
  connect(transparent_, &QAction::toggled, picture_, &PictureView::setTransparent);
  connect(stretch_, &QAction::toggled, picture_, &PictureView::setStretch);
  connect(picture_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pictureMenu_->popup(picture_->mapToGlobal(pos)); });

  setImageBoxShown(false);
}

void CommentPanel::setText(const QString& text) {
  QString t = text;
  // CR LF has to be replaced before a lone CR, otherwise each CR LF would become two line breaks.
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  box_->setPlainText(t);
}

void CommentPanel::appendLine(const QString& line) {
  QString t = line;
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  // appendPlainText starts a new paragraph itself, so the line needs no leading break.
  box_->appendPlainText(t);
}

void CommentPanel::clearText() { box_->clear(); }

QString CommentPanel::text() const { return box_->toPlainText(); }

void CommentPanel::setImageBoxShown(bool shown) {
  imageBox_->setVisible(shown);
  // handle(1) is the grip between the text and the image box; it goes with the box so that no
  // loose grip stays at the edge.
  if (splitter_->count() > 1) splitter_->handle(1)->setVisible(shown);
}

// Tests isHidden rather than isVisible, so the answer is right even while the panel or its window
// is not on screen.
bool CommentPanel::imageBoxShown() const { return !imageBox_->isHidden(); }

void CommentPanel::setImageCaption(const QString& text) {
  caption_->setText(text);
  imageBox_->setToolTip(text);
}

QString CommentPanel::imageCaption() const { return caption_->text(); }

// Does not show the image box itself; the owner does that with setImageBoxShown.
void CommentPanel::showPicture(const QImage& image, const QString& hint) {
  picture_->setImage(image);
  picture_->setToolTip(hint);
  picture_->show();
  // Make room for the picture when the box is narrower than it, but leave the text at
  // least half of the panel; a box the user made wider stays as it is.
  QList<int> sizes = splitter_->sizes();
  // A stretched picture fits any width, so the sizes are then left alone.
  if (sizes.size() == 2 && !picture_->stretch()) {
    const int total = sizes[0] + sizes[1];
    // With sizes 300 and 100, a picture 100 wide wants 104 and gives 296 and 104; one 300 wide is
    // capped at half, giving 200 and 200.
    const int wanted = std::min(image.width() + 4, total / 2);
    if (sizes[1] < wanted) {
      sizes[0] = total - wanted;
      sizes[1] = wanted;
      splitter_->setSizes(sizes);
    }
  }
}

// The image stays in the PictureView; only the widget is hidden.
void CommentPanel::hidePicture() { picture_->hide(); }

bool CommentPanel::pictureShown() const { return !picture_->isHidden(); }

// Replaces the English texts set by the constructor. All parameters have the same type and next
// comes before previous, so swapped arguments would still compile.
void CommentPanel::setTexts(const QString& linksHint, const QString& stopHint,
                            const QString& nextHint, const QString& previousHint,
                            const QString& transparent, const QString& stretch) {
  auto hint = [](QToolButton* b, const QString& t) {
    b->setToolTip(t);
    b->setAccessibleName(t);
  };
  hint(links_, linksHint);
  hint(stop_, stopHint);
  hint(next_, nextHint);
  hint(previous_, previousHint);
  transparent_->setText(transparent);
  stretch_->setText(stretch);
}

}  // namespace klq::ui
