#pragma once
// Finds the texts of a window that its controls cut: a label, button, check box or group
// title narrower than its text, a list row wider than its list, a list that hides rows
// without a scroll bar. Used after the window is laid out at its own size.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <QWidget>

namespace klq::test {

inline QStringList cutTexts(QWidget* window) {
  QStringList cut;
  auto name = [](const QWidget* w, const QString& text) {
    return (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName()) + ": \"" + text +
           "\"";
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (!label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull() &&
          label->width() < label->minimumSizeHint().width())
        cut << name(w, label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!button->text().isEmpty() && button->width() < button->sizeHint().width()) cut << name(w, button->text());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      if (group->width() < group->fontMetrics().horizontalAdvance(group->title()) + 16)
        cut << name(w, group->title());
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      const bool scrolls = list->horizontalScrollBar()->isVisible();
      const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
      for (int i = 0; i < list->count() && !scrolls && list->flow() == QListView::TopToBottom && !list->isWrapping(); ++i) {
        const QRect row = list->visualItemRect(list->item(i));
        const int needed = list->fontMetrics().horizontalAdvance(list->item(i)->text()) + margin;
        if (row.width() < needed && row.right() >= list->viewport()->width() - 1) cut << name(w, list->item(i)->text());
      }
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      // Rows below the view with no scroll bar to reach them.
      QAbstractItemModel* model = view->model();
      const int rows = model ? model->rowCount() : 0;
      if (rows > 0 && !view->verticalScrollBar()->isVisible() &&
          view->visualRect(model->index(rows - 1, 0)).bottom() > view->viewport()->height())
        cut << name(w, QStringLiteral("row %1 hidden").arg(rows));
    }
  }
  return cut;
}

}  // namespace klq::test
