/*
 * Fills a combo box with fixed entries and colours, and reports what is picked. A user's pick
 * arrives through Qt's activated signal at activatedAt(), which choose() also calls directly;
 * showColour() only moves the display. Both colour paths use indexOf() to find or add an entry,
 * and lastIndex_ remembers the entry to return to when the colour dialog is cancelled.
 */
#include "settings/ui/ColourBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace klq::ui {

namespace {

constexpr int kDefault = 0, kNone = 1;

// An invalid colour leaves the brush unset, so only the black frame is drawn. The outline of a 15
// by 11 rectangle covers the full 16 by 12 pixels.
QIcon swatch(const QColor& c) {
  QPixmap p(16, 12);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setPen(Qt::black);
  if (c.isValid()) painter.setBrush(c);
  painter.drawRect(0, 0, 15, 11);
  return QIcon(p);
}

struct NamedColour {
  const char* name;
  QRgb rgb;
};
constexpr NamedColour kColours[] = {
    {"Black", 0x000000},   {"Maroon", 0x800000}, {"Green", 0x008000},  {"Olive", 0x808000},
    {"Navy", 0x000080},    {"Purple", 0x800080}, {"Teal", 0x008080},   {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},  {"Red", 0xFF0000},    {"Lime", 0x00FF00},   {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

}  // namespace

ColourBox::ColourBox(QWidget* parent) : QComboBox(parent) {
  addItem(swatch({}), "Default");
  addItem(swatch({}), "None");
  for (const NamedColour& c : kColours) addItem(swatch(QColor(c.rgb)), c.name, QColor(c.rgb));
  // This entry must stay last: indexOf() and activatedAt() recognise it by count() - 1.
  addItem("Custom...");
  connect(this, &QComboBox::activated, this, &ColourBox::activatedAt);
}

// Compares RGB only, without alpha. A new colour goes in just before "Custom...": at first that
// entry is at 18, so the colour gets 18 and "Custom..." moves to 19. Earlier indexes do not shift,
// which keeps lastIndex_ valid.
int ColourBox::indexOf(const QColor& colour) {
  const int custom = count() - 1;
  for (int i = kNone + 1; i < custom; ++i)
    if (itemData(i).value<QColor>().rgb() == colour.rgb()) return i;
  insertItem(custom, swatch(colour), colour.name(), colour);
  return custom;
}

void ColourBox::showColour(const QColor& colour) {
  const QSignalBlocker quiet(this);
  lastIndex_ = colour.isValid() ? indexOf(colour) : kNone;
  setCurrentIndex(lastIndex_);
}

ColourBox::Choice ColourBox::choice() const {
  if (currentIndex() == kDefault) return Choice::Default;
  if (currentIndex() == kNone) return Choice::None;
  return Choice::Colour;
}

QColor ColourBox::colour() const { return currentData().value<QColor>(); }

void ColourBox::choose(Choice choice, const QColor& colour) {
  int index = choice == Choice::Default ? kDefault : choice == Choice::None ? kNone : indexOf(colour);
  setCurrentIndex(index);
  // setCurrentIndex() does not emit activated, so the handler is called here.
  activatedAt(index);
}

void ColourBox::activatedAt(int index) {
  if (index == count() - 1) {  // "Custom..."
    const QColor picked = QColorDialog::getColor(itemData(lastIndex_).value<QColor>(), this);
    // Silences the index changes made while adding and selecting the colour. The blocker ends with
    // this block, before chosen is emitted; otherwise that signal would be lost too.
    const QSignalBlocker quiet(this);
    if (!picked.isValid()) {
      setCurrentIndex(lastIndex_);
      return;
    }
    index = indexOf(picked);
    setCurrentIndex(index);
  }
  lastIndex_ = index;
  emit chosen(choice(), colour());
}

}  // namespace klq::ui
