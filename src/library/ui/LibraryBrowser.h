#pragma once
// TBr_lib: the library browser, a small tool window that shows the library item selected
// in the library panel in full: its path (Edit1), title (Edit2), description (Memo2) and
// script (Memo1). In edit mode (ToolButton1 pressed) the three texts can be changed and
// saved back (ToolButton2); ToolButton6 opens the help, ToolButton5 and Esc close it.
// The texts come from the "LibBrowser" section of the interface language file.
//
// The window only shows and collects texts; the library feature fills it and writes the
// file when saveRequested() is emitted.
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QToolButton;

namespace klq {
class CodePage;
class LanguageFile;
}  // namespace klq

class TBr_lib : public QWidget {
  Q_OBJECT
 public:
  explicit TBr_lib(QWidget* parent = nullptr);

  // Re-takes the texts of section "LibBrowser" (read in the file's code page).
  void applyTexts(const klq::LanguageFile& language, const klq::CodePage& page);

  // Shows an item: the texts as they are, edit mode off.
  void showItem(const QString& path, const QString& title, const QString& description,
                const QString& script);

  // The three text boxes are editable and Save is enabled exactly in edit mode.
  void setEditMode(bool on);
  bool editMode() const;
  // The script box uses the editor's font.
  void setScriptFont(const QFont& font);

  QString path() const;
  QString title() const;
  QString description() const;  // lines joined by LF
  QString script() const;       // lines joined by LF

  // The help button opens the editor's help at this context number.
  static constexpr int kHelpContext = 14;
  void setHelpHandler(std::function<void(int context)> handler) { help_ = std::move(handler); }

  QToolButton* ToolButton1 = nullptr;  // edit mode
  QToolButton* ToolButton2 = nullptr;  // save
  QToolButton* ToolButton6 = nullptr;  // help
  QToolButton* ToolButton5 = nullptr;  // close

 signals:
  void saveRequested();
  // The window was hidden (closed): the library panel releases its browse-mode button.
  void hidden();

 protected:
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* Label1;
  QLineEdit* Edit1;
  QLabel* Label2;
  QLineEdit* Edit2;
  QLabel* Label3;
  QPlainTextEdit* Memo2;
  QLabel* Label4;
  QPlainTextEdit* Memo1;
  QSplitter* splitter_;
  std::function<void(int)> help_;
};
