#pragma once
// The completion pop-up of the script editor: a titled list of two columns (the shown
// text and its caption) that opens at the caret on the Insert key only and puts the
// chosen entry's text in place of the word before the caret.
//
// The word is what lies before the caret back to the nearest blank or one of
// "()[]." (FastInsertList.h), extended by what is typed while the list is open; typing
// selects the first entry that starts with the word. Enter, Tab or a double click
// complete; one of "()[]." or a space completes and is then typed; Escape closes.
//
// Completing asks the resolver for the text of the chosen entry (the owner expands the
// macros there), appends one space to the caret's line and replaces the word by the
// text, all as one undoable edit, leaving the caret after the text.
#include <QFrame>

#include <functional>
#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QTreeWidget;

namespace klq::ui {

class ScriptEditor;

class CompletionPopup : public QFrame {
  Q_OBJECT

 public:
  struct Item {
    QString shown;
    QString caption;
  };
  static constexpr int kVisibleLines = 8;

  explicit CompletionPopup(ScriptEditor* editor);

  void setTitle(const QString& title);
  QString title() const;
  void setItems(const std::vector<Item>& items);
  int count() const;
  // The code-page text put into the script for entry `index` (called when it is chosen).
  void setResolver(std::function<std::string(int index)> resolver) { resolver_ = std::move(resolver); }

  // Opens at the caret (as the Insert key does); false when there is nothing to offer.
  bool open();
  bool isOpen() const { return isVisible(); }
  int currentIndex() const;
  void setCurrentIndex(int index);
  // Completes with the current entry.
  void complete();
  void dismiss();

 private:
  bool filterKey(QKeyEvent* key);
  void followWord();
  void place();
  QString currentWord() const;

  ScriptEditor* editor_;
  QLabel* title_;
  QTreeWidget* list_;
  std::function<std::string(int)> resolver_;
  int wordStartColumn_ = 0;  // bytes of the caret line before the word, as opened
};

}  // namespace klq::ui
