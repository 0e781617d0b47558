#pragma once
// The comment panel's content (Panel18): the vertical tool bar (ToolButton27 formats
// named in the description with its menu PopupMenu3, ToolButton32 previous image,
// ToolButton30 next image, ToolButton29 stop search), the read-only description box
// CommentBox and, behind a splitter, the picture box ImageBox with the picture
// DescriptionImageBmp and its menu PopupMenu5 (Transparentbackground1, Stretchimage1).
// The main window puts this widget into its CommentPanel frame. View only: SyntaxPanels
// decides what it shows.
#include <QImage>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolButton;

namespace klq::ui {

// Paints one picture, at its natural size from the top left or stretched over the
// whole box, optionally with the colour of its bottom-left pixel left transparent.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);
  void setImage(const QImage& image);
  const QImage& image() const { return image_; }
  void setStretch(bool on);
  void setTransparent(bool on);
  bool stretch() const { return stretch_; }
  bool transparent() const { return transparent_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuild();
  QImage image_;
  QPixmap shown_;
  bool stretch_ = false;
  bool transparent_ = false;
};

class CommentPanel : public QWidget {
  Q_OBJECT
 public:
  explicit CommentPanel(QWidget* parent = nullptr);

  QPlainTextEdit* commentBox() const { return box_; }
  QToolButton* formatLinksButton() const { return links_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* stopButton() const { return stop_; }
  QMenu* formatLinksMenu() const { return linksMenu_; }
  QMenu* pictureMenu() const { return pictureMenu_; }
  QAction* transparentAction() const { return transparent_; }
  QAction* stretchAction() const { return stretch_; }
  QWidget* imageBox() const { return imageBox_; }
  PictureView* picture() const { return picture_; }
  QSplitter* splitter() const { return splitter_; }

  // Text area. Line breaks may be CR LF, LF or CR.
  void setText(const QString& text);
  void appendLine(const QString& line);
  void clearText();
  QString text() const;

  // Image box and its splitter.
  void setImageBoxShown(bool shown);
  bool imageBoxShown() const;
  // The image box's caption (a problem text) and its hint, which repeats it.
  void setImageCaption(const QString& text);
  QString imageCaption() const;
  // Shows `image` over the caption; `hint` is the picture's tool tip.
  void showPicture(const QImage& image, const QString& hint);
  void hidePicture();
  bool pictureShown() const;

  void setTexts(const QString& linksHint, const QString& stopHint, const QString& nextHint,
                const QString& previousHint, const QString& transparent, const QString& stretch);

 private:
  QPlainTextEdit* box_;
  QToolButton* links_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* stop_;
  QMenu* linksMenu_;
  QMenu* pictureMenu_;
  QAction* transparent_;
  QAction* stretch_;
  QSplitter* splitter_;
  QWidget* imageBox_;
  QLabel* caption_;
  PictureView* picture_;
};

}  // namespace klq::ui
