/*
 * Paints icons at run time on transparent pixmaps: one fixed 64 pixel program icon, and short
 * glyphs drawn separately at four sizes, so that Qt can pick a matching one instead of scaling a
 * single picture.
 */
#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace klq::app {

QIcon appIcon() {
  QPixmap pix(64, 64);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(20, 20, 20));
  p.setPen(QPen(QColor(0, 200, 0), 3));
  p.drawRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
  QFont f("Sans", 18, QFont::Bold);
  p.setFont(f);
  p.setPen(QColor(0, 255, 0));
  p.drawText(pix.rect(), Qt::AlignCenter, "KLQ");
  return QIcon(pix);
}

QIcon glyphIcon(const QString& glyph, const QColor& colour) {
  QIcon icon;
  for (int size : {16, 20, 24, 32}) {
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour.lighter(185));
    // The half pixel inset centres the 1 pixel pen on whole pixels, which keeps the frame sharp
    // and inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f("Sans");
    f.setBold(true);
    // Longer texts get a smaller font to fit the frame: at size 24, one character gets 15 pixels,
    // two get 10 and three get 8.
    f.setPixelSize(glyph.size() >= 3 ? size * 5 / 14 : glyph.size() == 2 ? size * 9 / 20 : size * 5 / 8);
    p.setFont(f);
    p.setPen(colour.darker(170));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    icon.addPixmap(pix);
  }
  return icon;
}

}  // namespace klq::app
