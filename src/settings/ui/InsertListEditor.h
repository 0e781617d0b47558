#pragma once
// The insert list editor of the settings dialog: the user's own entries of the fast
// insert list (InsList.INI) as rows of caption and item, edited with two boxes, and
// the "Auto presets" menu that fills the boxes with a macro token.
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace klq::app {
class AppContext;
}

namespace klq::ui {

class InsertListEditor : public QWidget {
  Q_OBJECT

 public:
  InsertListEditor(klq::app::AppContext& ctx, QWidget* parent);

  // The file the list is read from and written to.
  std::string filePath() const;
  // Fills the rows from the file (reading stops at the first entry with both empty).
  void load();
  // Rewrites the file with the rows in list order. False (after a warning titled
  // `title`) when it cannot be written; the file is then left as it was.
  bool apply(const QString& title);

  // Rows as caption, item.
  int rowCount() const;
  QString caption(int row) const;
  QString item(int row) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rowChosen();
  void boxesChanged();
  void addRow();
  void changeRow();
  void deleteRow();
  void placeBoxes();

  klq::app::AppContext& ctx_;
  QTreeWidget* list_;
  QWidget* panel_;
  QLabel* captionLabel_;
  QLabel* itemLabel_;
  QLineEdit* captionBox_;
  QLineEdit* itemBox_;
  QToolButton* delete_;
  QToolButton* change_;
  QToolButton* add_;
  QToolButton* presets_;
};

}  // namespace klq::ui
