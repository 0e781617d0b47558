#pragma once
// TFlagsForm, "Flags sensitivity": the flags of one kind as three-state entries (ticked:
// the flag must be set, greyed: clear, clear: not tested). Every change of an entry
// rebuilds the condition in the template line; "Ok" leaves the line to the owner, who
// inserts it. The comment of the selected flag is read, set and removed through the
// owner's handlers, which work on the script.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "syntax/FlagConditions.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QAction;

namespace klq {
class CodePage;
class LanguageFile;
}  // namespace klq

namespace klq::ui {

class TFlagsForm : public QDialog {
  Q_OBJECT

 public:
  struct Handlers {
    std::function<std::string(int flag)> comment;                       // "" when none
    std::function<void(int flag, const std::string& text)> setComment;
    std::function<void(int flag)> removeComment;
    std::function<void(int topic)> help;
  };

  // `entries`: the flag lines (entry i is flag i + 1), marks included; `templateLine`
  // the syntax template of the chosen item; all in the code page.
  TFlagsForm(QWidget* parent, const klq::LanguageFile& language, const klq::CodePage& page,
             const std::string& heading, const std::vector<std::string>& entries,
             const std::string& templateLine, Handlers handlers);

  // The template line in the code page; false when it holds a character the code page
  // cannot hold.
  bool templateLine(std::string& out) const;
  std::vector<syntax::FlagState> states() const;
  void setState(int flag, syntax::FlagState state);
  // Entry text of a flag as shown (its mark in the first character).
  QString entryText(int flag) const;

  void clearAll();
  void setSelected();
  void removeSelected();

  QLabel* Label1;        // heading
  QListWidget* CheckListBox1;
  QGroupBox* GroupBox1;
  QLineEdit* Edit2;      // comment
  QLineEdit* Edit1;      // template line
  QToolButton* ButtonComment;
  QAction* Set1;
  QAction* Remove1;

 private:
  void rebuildCondition();
  void entrySelected(int row);
  int selectedFlag() const;

  const klq::CodePage& page_;
  Handlers handlers_;
  bool filling_ = false;
};

}  // namespace klq::ui
