#pragma once
// A colour box: the entries Default and None, then the standard colours, and "Custom..."
// which asks for any colour. A colour that is not in the list is added when shown.
#include <QColor>
#include <QComboBox>

namespace klq::ui {

class ColourBox : public QComboBox {
  Q_OBJECT

 public:
  enum class Choice { Colour, Default, None };

  explicit ColourBox(QWidget* parent = nullptr);

  // Shows a colour (an invalid colour shows None) without announcing a choice.
  void showColour(const QColor& colour);
  Choice choice() const;
  QColor colour() const;  // of the current entry; invalid for Default and None
  // Picks an entry as the user would (announces the choice).
  void choose(Choice choice, const QColor& colour = {});

 signals:
  void chosen(klq::ui::ColourBox::Choice choice, const QColor& colour);

 private:
  int indexOf(const QColor& colour);
  void activatedAt(int index);
  int lastIndex_ = 0;
};

}  // namespace klq::ui
