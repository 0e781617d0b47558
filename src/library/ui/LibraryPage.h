#pragma once
// The library panel on the syntax panel's "Library" tab: a tool bar with the browse-mode
// toggle ToolButton13, the reload button ToolButton18, the delete button ToolButton20
// and the date label Label4; the heading CaptionLibrary with the count Panel15; the
// list BoxLibrary. View only: the library feature fills it and handles its signals.
#include <QWidget>

class QLabel;
class QToolButton;

namespace klq::ui {

class SyntaxList;

class LibraryPage : public QWidget {
  Q_OBJECT
 public:
  // The date label's text while no date is known, and before the first click.
  static QString unknownDate() { return QStringLiteral("??.??.???? ??:??:??"); }
  static QString initialDate() { return QStringLiteral("00.00.0000 00:00:00"); }

  explicit LibraryPage(QWidget* parent = nullptr);

  SyntaxList* list() const { return list_; }
  QToolButton* browseButton() const { return browse_; }
  QToolButton* reloadButton() const { return reload_; }
  QToolButton* deleteButton() const { return delete_; }
  QLabel* dateLabel() const { return date_; }
  QLabel* countLabel() const { return count_; }
  QLabel* caption() const { return caption_; }

  // The selected row, or -1.
  int selectedRow() const;

 signals:
  void itemClicked(int row);
  void itemActivated(int row);

 private:
  SyntaxList* list_;
  QToolButton* browse_;
  QToolButton* reload_;
  QToolButton* delete_;
  QLabel* date_;
  QLabel* count_;
  QLabel* caption_;
};

}  // namespace klq::ui
