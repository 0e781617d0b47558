#pragma once
// The one-line bar above each syntax list: the item count on the left and the list's
// caption centred. The two texts are set separately (the loader sets the count, the
// selection handlers set the caption).
#include <QFrame>

class QLabel;

namespace klq::ui {

class ListHeading : public QFrame {
  Q_OBJECT
 public:
  explicit ListHeading(const QString& name, QWidget* parent = nullptr);
  void setCountText(const QString& text);
  void setCaption(const QString& text);
  QString countText() const;
  QString caption() const;

 signals:
  void captionChanged(const QString& caption);

 private:
  QLabel* count_;
  QLabel* caption_;
};

}  // namespace klq::ui
