#pragma once
// The syntax panel: the left part of the main window that shows the reference database
// as lists. This class is the view only: it builds the pages, lists and headings with
// their control names and reports clicks; SyntaxPanels (SyntaxPanels.h) fills it and
// handles what the clicks mean.
//
// Control names: Label17 (heading), PageControl1 (pages PageScript, PageFormats,
// PageLibrary), PageControl2 (PageTriggers, PageReceivers, PageInstructions), the lists
// BoxTriggers, BoxReceivers, BoxInstructions, BoxTriggersOptions, BoxReceiversOptions,
// BoxInstructionsOptions, BoxFormat1 .. BoxFormat40, the Formats tab's drop-down
// ToolButton17 and the formats menu PopupMenu2. PageLibrary is left empty for the
// library panel, which adds its own controls to libraryPage()->layout().
#include <QListView>
#include <QWidget>

#include <array>
#include <functional>
#include <string_view>

#include "syntax/LineList.h"

class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace klq::ui {

class ListHeading;
class SyntaxLines;

// A single-selection list that reports every selecting click, also a click on the line
// that is already selected, and keyboard moves, through one signal.
//
// A list file can hold millions of lines, so the list keeps the loader's lines as they
// are (shared, not copied) and turns a line into display text only when it is drawn.
class SyntaxList : public QListView {
  Q_OBJECT
 public:
  using ShowLine = std::function<QString(std::string_view)>;

  explicit SyntaxList(const QString& name, QWidget* parent = nullptr);
  // Tab stops in average character widths ("ListBox_TabWidth").
  void setTabWidth(int chars);
  // Lines are shown as given; a line's tabs jump to the next tab stop.
  void setLines(const QStringList& lines);
  // The lines of list files, each shown through `show` when it comes into view.
  void setLines(syntax::LineList lines, ShowLine show);
  void clear() { setLines(QStringList()); }

  int count() const;
  QString text(int row) const;
  void setText(int row, const QString& text);
  int currentRow() const;
  void setCurrentRow(int row);
  QRect visualItemRect(int row) const;

 signals:
  void selectionClicked(int row);
  void lineActivated(int row);   // double click, or Enter where enabled
  void enterPressed(int row);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  SyntaxLines* lines_;
  bool filling_ = false;
};

class SyntaxPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kKinds = 3;      // 0 triggers, 1 receivers, 2 instructions
  static constexpr int kFormats = 40;   // format tables 1 .. 40

  explicit SyntaxPanel(QWidget* parent = nullptr);

  QLabel* heading() const { return heading_; }
  QTabWidget* pages() const { return pages_; }
  QTabWidget* scriptPages() const { return scriptPages_; }
  QTabWidget* formatPages() const { return formatPages_; }
  QWidget* libraryPage() const { return libraryPage_; }
  QWidget* formatsPage() const { return formatsPage_; }
  QToolButton* formatButton() const { return formatButton_; }
  QMenu* formatMenu() const { return formatMenu_; }

  SyntaxList* itemList(int kind) const { return kinds_[kind].items; }
  SyntaxList* optionsList(int kind) const { return kinds_[kind].options; }
  ListHeading* itemHeading(int kind) const { return kinds_[kind].itemHeading; }
  ListHeading* optionsHeading(int kind) const { return kinds_[kind].optionsHeading; }
  QWidget* optionsHalf(int kind) const { return kinds_[kind].optionsHalf; }
  QSplitter* kindSplitter(int kind) const { return kinds_[kind].splitter; }
  SyntaxList* formatList(int f) const { return formats_[f - 1].list; }
  ListHeading* formatHeading(int f) const { return formats_[f - 1].heading; }

  // The options half of a kind's page with its splitter handle.
  void setOptionsShown(int kind, bool shown);
  bool optionsShown(int kind) const;
  void setFormatPageVisible(int f, bool visible);
  bool formatPageVisible(int f) const;
  void setFormatTabText(int f, const QString& text);
  QString formatTabText(int f) const;

  // Formats menu: one entry per visible format page; choosing one shows that page.
  void clearFormatMenu();
  void addFormatMenuItem(const QString& caption, int page);
  // Brings the Formats tab and format page `page` (0-based) to the front.
  void showFormatPage(int page);
  // Brings Script and the kind's page to the front and focuses its list.
  void showKindPage(int kind);

  void setTabWidth(int chars);

  // Interface texts (defaults are the English ones).
  void setPageTexts(const QString& script, const QString& triggers, const QString& receivers,
                    const QString& instructions, const QString& formats, const QString& library,
                    const QString& formatButtonHint);
  void setHeadingText(const QString& text);

 signals:
  void itemClicked(int kind, int row);
  void itemActivated(int kind, int row);
  void optionClicked(int kind, int row);
  void optionActivated(int kind, int row);
  void formatClicked(int f, int row);
  void formatActivated(int f, int row);
  // The formats menu is about to open and has entries.
  void formatMenuOpening();

 private:
  struct KindPage {
    QWidget* page = nullptr;
    SyntaxList* items = nullptr;
    SyntaxList* options = nullptr;
    ListHeading* itemHeading = nullptr;
    ListHeading* optionsHeading = nullptr;
    QWidget* optionsHalf = nullptr;
    QSplitter* splitter = nullptr;
  };
  struct FormatPage {
    QWidget* page = nullptr;
    SyntaxList* list = nullptr;
    ListHeading* heading = nullptr;
  };
  QWidget* buildKindPage(int kind, const QString& word);
  QWidget* buildFormatsPage();

  QLabel* heading_;
  QTabWidget* pages_;
  QTabWidget* scriptPages_;
  QTabWidget* formatPages_ = nullptr;
  QWidget* libraryPage_;
  QWidget* formatsPage_ = nullptr;
  QToolButton* formatButton_ = nullptr;
  QMenu* formatMenu_ = nullptr;
  std::array<KindPage, kKinds> kinds_;
  std::array<FormatPage, kFormats> formats_;
};

}  // namespace klq::ui
