#pragma once
// The start-up window: shows the progress of the start-up and, afterwards, serves as
// the About window with the information gathered during start-up.
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;

class TSplashF : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 15;
  enum Row {
    RowVersion = 0, RowCompatible, RowKlqVersion, RowKlqDate, RowKlqLanguage, RowLibVersion,
    RowGameVersion, RowGameDir, RowProgramDir, RowStarts, RowInterfaceLanguage, RowAuthor,
    RowPoweredBy, RowComponents, RowPrograms
  };

  explicit TSplashF(QWidget* parent = nullptr);

  // Section and status lines; each change paints at once.
  void setSection(const QString& text);
  void setStatus(const QString& text);
  QString section() const;
  QString status() const;
  // The section line is visible while the start-up runs; loaders write progress to it
  // only then.
  bool sectionVisible() const;
  void hideSection();

  void setInfo(int row, const QString& value);
  QString info(int row) const;
  QString caption(int row) const;
  // All rows as text, one "caption value" line each, ended by CR LF.
  QString rowsText() const;
  // Puts rowsText() on the clipboard.
  void copyRows();

  // Shows the window centred on the screen, painted at once (start-up).
  void showStartup();
  // Shows the window again as About window, with its Close button.
  void showAbout();
  bool closeButtonVisible() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fitSize();
  void paintNow();

  QTreeWidget* list_;
  QLabel* notice_;
  QWidget* sectionLine_;
  QLabel* section_;
  QLabel* status_;
  QPushButton* close_;
  QMenu* menu_;
};
