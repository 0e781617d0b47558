#pragma once
// The editor feature: the editor's own commands around the text (undo and redo, the
// clipboard, remark, current date and time, copy as KLQ script, the go-to box, the next
// non-filled argument), the editor's key table, and the enabled state of the editor
// commands, which follows the editor at all times.
#include <QObject>
#include <QString>

#include "host/ui/Feature.h"

class QSpinBox;

class QMenu;

class QAction;

class QTabBar;

namespace klq::ui {

class ScriptEditor;

// What status panels 2 (caret offset / text length), 4 (caret line / lines) and 6
// (selection length) show of the editor.
struct EditorStatus {
  QString caret, line, selection;
};
EditorStatus editorStatus(const ScriptEditor& editor);

// The main window's parts the editor commands work with (null where a window lacks them).
struct EditorCommandParts {
  QSpinBox* goToBox = nullptr;      // the tool bar's go-to number
  QMenu* editorMenu = nullptr;      // the editor's context menu, refreshed as it opens
  QAction* copyMenu = nullptr;      // its "Copy" submenu, enabled with a selection
  QTabBar* bookmarkTabs = nullptr;  // the bookmark deletions follow whether it is shown
};

class EditorCommands : public QObject, public klq::app::Feature {
  Q_OBJECT

 public:
  using Parts = EditorCommandParts;
  explicit EditorCommands(klq::app::AppContext& ctx, Parts parts = {}, QObject* parent = nullptr);
  ~EditorCommands() override;

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;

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
  // Undo, redo, remark, copy, delete, paste and the bookmark deletions as the editor's
  // state allows them now.
  void refreshEditCommands();
  // F5: selects the next marker still to be filled in.
  void nextNonFilledArgument();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void insertAtCaret(const QString& text);
  bool keyTable(int key, Qt::KeyboardModifiers modifiers);
  void bindKeys();

  klq::app::AppContext& ctx_;
  Parts parts_;
  ScriptEditor* editor_;
};

// The remark rule on a selected text: "* " before the text when the selection starts
// a line, and after every line feed inside it.
std::string remarkText(std::string_view selected, bool startsLine);

}  // namespace klq::ui
