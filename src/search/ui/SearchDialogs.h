#pragma once
// The search and replace dialog (TSRForm) and the confirm-replace dialog (TCRForm).
// Both live from start to exit and are only shown and hidden. Every search selects a
// range of the editor text and looks for the text inside the selection with the core
// search engine; the dialogs keep the range between steps, so that "Yes", "Next" and
// "Yes to all" go on where the last step stopped.
#include <QDialog>

#include <functional>
#include <string>

#include "search/SearchEngine.h"
#include "search/SearchHistory.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace klq {
class LanguageFile;
enum class Message;
}
namespace klq::ui {
class ScriptEditor;
}

namespace klq::search {

class TCRForm;

// What the dialogs need of the program around them.
struct SearchHost {
  klq::ui::ScriptEditor* editor = nullptr;
  QWidget* mainWindow = nullptr;
  std::function<QString()> programDir;
  std::function<const klq::LanguageFile&()> language;
};

class TSRForm : public QDialog {
  Q_OBJECT

 public:
  TSRForm(const SearchHost& host, QWidget* parent);

  void setConfirmDialog(TCRForm* confirm) { confirm_ = confirm; }
  void applyLanguage(const klq::LanguageFile& language);

  bool replaceMode() const { return replaceMode_; }
  void setReplaceMode(bool replace) { replaceMode_ = replace; }
  // Takes the caret and top line as they are now, sets the mode's caption and boxes
  // and shows the dialog.
  void showDialog();
  // Notes the editor's caret position and first visible line.
  void rememberCaret();
  QString searchText() const;
  QString replaceText() const;

  // "OK": runs the search (or the replace) of the current mode.
  void btnOKClick();

  int savedCaret() const { return savedCaret_; }
  int savedTopLine() const { return savedTopLine_; }
  TSynSearchOptions optionSet() const;
  // Shows "Message7" or "Message8" with the dialog's caption as title.
  void showMessage(klq::Message message, const QString& argument);

  QComboBox* cbSearchText;
  QComboBox* cbReplaceText;
  QLabel* Label1;
  QLabel* Label2;
  QGroupBox* gbSearchOptions;
  QGroupBox* rgSearchDirection;
  QCheckBox* cbSearchCaseSensitive;
  QCheckBox* cbSearchWholeWords;
  QCheckBox* cbSearchSelectedOnly;
  QRadioButton* rbForward;
  QRadioButton* rbBackward;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  void searchOK(const std::string& pattern);
  void replaceOK(const std::string& pattern);
  void useHistory(QComboBox* box, SearchHistory& history);
  QString captionFromIni(bool replace) const;
  void layoutBoxes();
  void focusEditor();

  SearchHost host_;
  TCRForm* confirm_ = nullptr;
  bool replaceMode_ = true;
  int savedCaret_ = 1;
  int savedTopLine_ = 1;
  SearchHistory searchHistory_, replaceHistory_;
};

class TCRForm : public QDialog {
  Q_OBJECT

 public:
  TCRForm(const SearchHost& host, TSRForm* search, QWidget* parent);
  void applyLanguage(const klq::LanguageFile& language);

  // Shows the question for the occurrence the editor has selected.
  void offer(const QString& searchText, TSynSearchOptions options);

  void btnReplaceClick();
  void btnSkipClick();
  void btnReplaceAllClick();

  int rangeStart = 1;
  int rangeEnd = 1;
  int savedTopLine = 1;

  QLabel* lblConfirmation;
  QCheckBox* Ontop;
  QPushButton* btnReplace;
  QPushButton* btnSkip;
  QPushButton* btnReplaceAll;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void continueOrEnd(bool restoreSearchCaret);
  void layoutBar();

  SearchHost host_;
  TSRForm* search_;
  QString template_;
  TSynSearchOptions options_ = 0;
};

}  // namespace klq::search
