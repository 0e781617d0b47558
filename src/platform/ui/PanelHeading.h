#pragma once
// The heading bar over the main window's panels: lime text on black, bold, centred.
#include <QColor>
#include <QLabel>
#include <QPalette>

namespace klq::ui {

inline QLabel* makePanelHeading(const QString& text, const char* objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, QColor(0, 255, 0));
  label->setPalette(pal);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace klq::ui
