#pragma once
// The editor's own commands around the text: status panels after every edit, remark,
// current date and time, copy as KLQ script, the go-to box and the editor's key table.
#include <QObject>
#include <QString>

class QSpinBox;

namespace klq::ui {

class ScriptEditor;
class EditorHost;

// Panels 2 (caret offset / text length), 4 (caret line / lines) and 6 (selection length).
void refreshStatusPanels(const ScriptEditor& editor, EditorHost& host);

class EditorCommands : public QObject {
  Q_OBJECT

 public:
  EditorCommands(ScriptEditor* editor, EditorHost* host, QObject* parent = nullptr);

  // Puts "* " at the start of every line that starts within the selection, as one
  // undoable edit; the clipboard is left alone.
  void remark();
  void insertCurrentDate();
  void insertCurrentTime();
  // The selection in the KLQ file form, on the clipboard as text.
  void copyAsKlqScript();
  // The go-to box's "Symbol" and "Line" items; the box is corrected in place.
  void goToSymbol(QSpinBox* box);
  void goToLine(QSpinBox* box);
  // Enables the "information about selected text" button from the selection.
  void refreshSelectionButton();

 private:
  void insertAtCaret(const QString& text);
  bool keyTable(int key, Qt::KeyboardModifiers modifiers);
  void bindKeys();

  ScriptEditor* editor_;
  EditorHost* host_;
};

// The remark rule on a selected text: "* " before the text when the selection starts
// a line, and after every line feed inside it.
std::string remarkText(std::string_view selected, bool startsLine);

}  // namespace klq::ui
