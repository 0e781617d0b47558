/*
 * Lays out a count label and a caption label in one framed row, gives the caption all the spare
 * width, and announces caption changes by signal.
 */
#include "syntax/ui/ListHeading.h"

#include <QHBoxLayout>
#include <QLabel>

namespace klq::ui {

ListHeading::ListHeading(const QString& name, QWidget* parent) : QFrame(parent) {
  setObjectName(name);
  setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 1, 4, 1);
  count_ = new QLabel(this);
  count_->setObjectName(name + "Count");
  caption_ = new QLabel(this);
  caption_->setObjectName(name + "Caption");
  caption_->setAlignment(Qt::AlignCenter);
  row->addWidget(count_);
  row->addWidget(caption_, 1);
  // Balance the count on the left so the caption stays centred over the list.
  row->addSpacing(count_->sizeHint().width());
}

void ListHeading::setCountText(const QString& text) { count_->setText(text); }

// The signal goes out on every call, even for an unchanged text; SyntaxPanel uses it to keep the
// list's accessible name in step.
void ListHeading::setCaption(const QString& text) {
  caption_->setText(text);
  emit captionChanged(text);
}

QString ListHeading::countText() const { return count_->text(); }
QString ListHeading::caption() const { return caption_->text(); }

}  // namespace klq::ui
