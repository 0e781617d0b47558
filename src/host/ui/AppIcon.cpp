/*
 * Paints the program's icons at run time. toolIcon() prefers the desktop theme's icon and
 * otherwise calls bundledIcon(), which runs draw() once for each pixel size. draw() and its
 * helpers use a 24-unit square whatever the size, because the painter is scaled beforehand. Pens
 * and brushes set by one step stay on the painter for the next, so the order of calls decides both
 * the colours and which shape covers which.
 */
#include "host/ui/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace klq::app {

QIcon appIcon() {
  QPixmap pix(64, 64);
  // A new pixmap has undefined content, so it is cleared to keep the corners outside the rounded
  // frame transparent.
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(20, 20, 20));
  p.setPen(QPen(QColor(0, 200, 0), 3));
  // The pen is 3 wide and centred on the outline, so the frame reaches from 1.5 to 62.5 and is not
  // cut off at the edge of the 64-pixel pixmap.
  p.drawRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
  QFont f("Sans", 18, QFont::Bold);
  p.setFont(f);
  p.setPen(QColor(0, 255, 0));
  p.drawText(pix.rect(), Qt::AlignCenter, "KLQ");
  return QIcon(pix);
}

namespace {

const QColor kInk(45, 55, 70);
const QColor kPaper(250, 250, 246);
const QColor kBlue(50, 110, 190);
const QColor kGreen(40, 150, 60);
const QColor kYellow(235, 190, 60);
const QColor kRed(200, 40, 40);

// A sheet of paper with a folded corner, in a 24-unit square.
void page(QPainter& p) {
  QPainterPath sheet;
  sheet.moveTo(5, 2);
  sheet.lineTo(15, 2);
  sheet.lineTo(20, 7);
  sheet.lineTo(20, 22);
  sheet.lineTo(5, 22);
  sheet.closeSubpath();
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawPath(sheet);
  // Adds the two inner edges of the fold. Their ends, (15, 2) and (20, 7), are the corners of the
  // slanted cut in the outline above.
  p.drawPolyline(QPolygonF({QPointF(15, 2), QPointF(15, 7), QPointF(20, 7)}));
}

// Draws a line every 3 units, with `to` included: from 9 to 18 gives y = 9, 12, 15 and 18. The
// lines lie inside the sheet, so page() must be painted first or it would cover them.
void lines(QPainter& p, qreal from, qreal to) {
  p.setPen(QPen(kInk.lighter(170), 1.2));
  for (qreal y = from; y <= to; y += 3) p.drawLine(QPointF(8, y), QPointF(17, y));
}

// The two directions are mirror images about x = 12: a point at x on one side stands at 24 - x on
// the other, as with the tips at 3 and 21. Change both together.
void arrow(QPainter& p, bool left) {
  QPainterPath path;
  if (left) {
    path.moveTo(19, 18);
    path.cubicTo(19, 8, 12, 7, 6, 9);
  } else {
    path.moveTo(5, 18);
    path.cubicTo(5, 8, 12, 7, 18, 9);
  }
  p.setPen(QPen(kBlue, 2.4, Qt::SolidLine, Qt::RoundCap));
  // drawPath() also fills an open path, so a leftover brush would colour the area under the curve.
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setBrush(kBlue);
  p.setPen(Qt::NoPen);
  p.drawPolygon(left ? QPolygonF({QPointF(3, 9), QPointF(9, 4), QPointF(9, 14)})
                     : QPolygonF({QPointF(21, 9), QPointF(15, 4), QPointF(15, 14)}));
}

void magnifier(QPainter& p) {
  p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(QColor(200, 225, 250));
  p.drawEllipse(QPointF(10, 10), 6, 6);
  // The lens has radius 6 around (10, 10), so its rim on the diagonal is at about 14.24. The
  // handle starts just there, at 14.5.
  p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
}

// The disc spans 9 to 23 both ways, the same square as the text box below, which centres the sign
// in it. Call it last, since it has to cover part of the picture underneath.
void badge(QPainter& p, const QString& text, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QPointF(16, 16), 7, 7);
  QFont f(QStringLiteral("Sans"));
  f.setBold(true);
  // A pixel size follows the painter's scale: 11 units become about 7.3 pixels in a 16-pixel icon.
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(9, 9, 14, 14), Qt::AlignCenter, text);
}

// There is no default case, so a picture without a case of its own would paint nothing and give a
// fully transparent icon.
void draw(QPainter& p, ToolPicture picture) {
  switch (picture) {
    case ToolPicture::Open:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(kYellow.darker(115));
      p.drawRect(QRectF(2, 6, 18, 14));
      // The lighter front is painted over the darker back and reaches further right, to 22 against
      // 20, which makes the folder look open.
      p.setBrush(kYellow);
      p.drawPolygon(QPolygonF({QPointF(5, 10), QPointF(22, 10), QPointF(19, 20), QPointF(2, 20)}));
      break;
    case ToolPicture::Save:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(kBlue);
      p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(7, 3, 10, 7));
      p.setBrush(kInk);
      p.drawRect(QRectF(8, 14, 8, 7));
      break;
    case ToolPicture::NewScript:
      page(p);
      lines(p, 9, 18);
      break;
    case ToolPicture::NewLibraryItem:
      page(p);
      badge(p, QStringLiteral("+"), kGreen);
      break;
    case ToolPicture::Undo:
      arrow(p, true);
      break;
    case ToolPicture::Redo:
      arrow(p, false);
      break;
    case ToolPicture::Check:
      p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
      break;
    case ToolPicture::NextArgument:
      page(p);
      badge(p, QStringLiteral("#"), kBlue);
      break;
    case ToolPicture::Find:
      magnifier(p);
      break;
    case ToolPicture::Replace:
      magnifier(p);
      // The green T at the upper right is what tells this picture from Find.
      p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(15, 3), QPointF(22, 3));
      p.drawLine(QPointF(18.5, 3), QPointF(18.5, 9));
      break;
    case ToolPicture::GoTo:
      p.setPen(QPen(kBlue, 2.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(3, 12), QPointF(18, 12));
      p.setBrush(kBlue);
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({QPointF(22, 12), QPointF(14, 5), QPointF(14, 19)}));
      break;
    case ToolPicture::LookUp:
      magnifier(p);
      // The badge hides nearly all of the handle, which leaves a lens with an "i".
      badge(p, QStringLiteral("i"), kBlue);
      break;
    case ToolPicture::DocumentInfo:
      page(p);
      badge(p, QStringLiteral("i"), kBlue);
      break;
    case ToolPicture::EditInfo:
      page(p);
      p.setPen(QPen(QColor(200, 90, 40), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(10, 20), QPointF(21, 9));
      break;
    case ToolPicture::Formats: {
      QFont f(QStringLiteral("Sans"));
      f.setBold(true);
      f.setPixelSize(18);
      p.setFont(f);
      p.setPen(kInk);
      p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("{ }"));
      break;
    }
    case ToolPicture::Clipboard:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(190, 140, 80));
      p.drawRoundedRect(QRectF(4, 3, 16, 19), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(7, 6, 10, 13));
      p.setBrush(kInk);
      p.drawRect(QRectF(9, 1.5, 6, 3));
      break;
    case ToolPicture::Advice:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(kYellow);
      p.drawEllipse(QPointF(12, 10), 7, 7);
      p.setBrush(kInk.lighter(150));
      p.drawRect(QRectF(9, 17, 6, 4));
      break;
    case ToolPicture::Help:
    case ToolPicture::EditorHelp: {
      p.setPen(Qt::NoPen);
      // The two help pictures share this drawing and differ only in the colour of the disc.
      p.setBrush(picture == ToolPicture::Help ? kBlue : kGreen);
      p.drawEllipse(QPointF(12, 12), 10, 10);
      QFont f(QStringLiteral("Sans"));
      f.setBold(true);
      f.setPixelSize(16);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case ToolPicture::Delete:
      page(p);
      lines(p, 9, 18);
      p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(11, 11), QPointF(21, 21));
      p.drawLine(QPointF(21, 11), QPointF(11, 21));
      break;
    case ToolPicture::Reload: {
      p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
      // from 60 to 340 degrees and leaves a gap of 80 on the right. It starts near (16, 5), where
      // the arrowhead below is placed.
      p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF({QPointF(13, 1), QPointF(19, 5.5), QPointF(13, 9.5)}));
      break;
    }
    case ToolPicture::Close:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(kPaper);
      p.drawRect(QRectF(2.5, 3.5, 19, 17));
      p.setBrush(kBlue);
      p.drawRect(QRectF(2.5, 3.5, 19, 4));
      p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 11), QPointF(16, 18));
      p.drawLine(QPointF(16, 11), QPointF(8, 18));
      break;
    case ToolPicture::Browse:
      p.setPen(QPen(kInk, 1.6));
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(12, 12), 10, 6);
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QPointF(12, 12), 4, 4);
      p.setBrush(kInk);
      p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
      break;
    case ToolPicture::EditMode: {
      // A pencil on its own.
      QPainterPath body;
      body.moveTo(5, 19);
      body.lineTo(16, 8);
      body.lineTo(19, 11);
      body.lineTo(8, 22);
      body.closeSubpath();
      p.setPen(QPen(kInk, 1.1));
      p.setBrush(kYellow);
      p.drawPath(body);
      // The coloured end and the dark point reuse corners of the body, (16, 8) and (19, 11), then
      // (5, 19) and (8, 22), so they must move with it.
      p.setBrush(QColor(200, 90, 40));
      p.drawPolygon(QPolygonF({QPointF(16, 8), QPointF(18, 6), QPointF(21, 9), QPointF(19, 11)}));
      p.setBrush(kInk);
      p.drawPolygon(QPolygonF({QPointF(5, 19), QPointF(8, 22), QPointF(3.5, 23.5)}));
      break;
    }
  }
}

}  // namespace

QIcon bundledIcon(ToolPicture picture) {
  QIcon icon;
  // Each size is painted afresh instead of being scaled from one bitmap, which keeps the lines
  // sharp.
  for (int size : {16, 20, 24, 32}) {
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 24-unit square onto the pixmap: size 16 scales by about 0.67 and size 32 by about
    // 1.33.
    p.scale(size / 24.0, size / 24.0);
    draw(p, picture);
    icon.addPixmap(pix);
  }
  return icon;
}

QIcon toolIcon(const char* themeName, ToolPicture picture) {
  // The first two tests keep null and "" away from the theme lookup. A name the theme lacks also
  // falls through to the bundled picture.
  if (themeName && *themeName && QIcon::hasThemeIcon(QString::fromLatin1(themeName)))
    return QIcon::fromTheme(QString::fromLatin1(themeName));
  return bundledIcon(picture);
}

}  // namespace klq::app
