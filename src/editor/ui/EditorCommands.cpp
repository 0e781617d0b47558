#include "editor/ui/EditorCommands.h"

#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "editor/ui/EditorHost.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QSpinBox>

namespace klq::ui {

void refreshStatusPanels(const ScriptEditor& editor, EditorHost& host) {
  host.setStatusPanel(2, QStringLiteral("%1/%2").arg(editor.selStart()).arg(editor.textLength()));
  host.setStatusPanel(4, QStringLiteral("%1/%2").arg(editor.caretLine()).arg(editor.lineCount()));
  host.setStatusPanel(6, QString::number(editor.selectedLength()));
}

std::string remarkText(std::string_view selected, bool startsLine) {
  std::string out;
  out.reserve(selected.size() + 16);
  if (startsLine) out += "* ";
  for (char c : selected) {
    out += c;
    if (c == '\n') out += "* ";
  }
  return out;
}

EditorCommands::EditorCommands(ScriptEditor* editor, EditorHost* host, QObject* parent)
    : QObject(parent), editor_(editor), host_(host) {
  auto refresh = [this] {
    refreshStatusPanels(*editor_, *host_);
    host_->setCommandEnabled(QStringLiteral("ToolButton5"), editor_->canUndo());
    host_->setCommandEnabled(QStringLiteral("ToolButton10"), editor_->canRedo());
  };
  connect(editor_, &ScriptEditor::textChanged, this, refresh);
  connect(editor_, &ScriptEditor::focusIn, this, refresh);
  connect(editor_, &ScriptEditor::caretMoved, this, [this] { refreshStatusPanels(*editor_, *host_); });
  auto input = [this] {
    refreshStatusPanels(*editor_, *host_);
    refreshSelectionButton();
  };
  connect(editor_, &ScriptEditor::keyUp, this, input);
  connect(editor_, &ScriptEditor::mouseUp, this, input);
  // A click or a typed character hides the button until a later key or mouse event
  // finds a selection again.
  connect(editor_, &ScriptEditor::mouseDown, this,
          [this] { host_->setCommandEnabled(QStringLiteral("ToolButton23"), false); });
  connect(editor_, &ScriptEditor::keyDown, this, [this](int, Qt::KeyboardModifiers, const QString& text) {
    if (!text.isEmpty() && text.at(0).isPrint())
      host_->setCommandEnabled(QStringLiteral("ToolButton23"), false);
  });
  editor_->setKeyHook([this](int key, Qt::KeyboardModifiers m) { return keyTable(key, m); });
  bindKeys();
}

void EditorCommands::refreshSelectionButton() {
  host_->setCommandEnabled(QStringLiteral("ToolButton23"), editor_->hasSelection());
}

void EditorCommands::bindKeys() {
  QsciCommandSet* set = editor_->component()->standardCommands();
  auto bind = [set](QsciCommand::Command c, int key, int alternate) {
    if (QsciCommand* other = set->boundTo(key)) {
      if (other->key() == key) other->setKey(0);
      if (other->alternateKey() == key) other->setAlternateKey(0);
    }
    if (QsciCommand* cmd = set->find(c)) {
      cmd->setKey(key);
      if (alternate) cmd->setAlternateKey(alternate);
    }
  };
  const int ctrl = Qt::CTRL, alt = Qt::ALT, shift = Qt::SHIFT;
  bind(QsciCommand::Undo, ctrl | Qt::Key_Z, alt | Qt::Key_Backspace);
  bind(QsciCommand::Redo, ctrl | shift | Qt::Key_Z, 0);
  if (QsciCommand* redo = set->find(QsciCommand::Redo)) redo->setAlternateKey(alt | shift | Qt::Key_Backspace);
  bind(QsciCommand::Newline, Qt::Key_Return, ctrl | Qt::Key_M);
  bind(QsciCommand::LineDelete, ctrl | Qt::Key_Y, 0);
  bind(QsciCommand::DeleteLineRight, ctrl | alt | Qt::Key_Y, 0);
  bind(QsciCommand::Tab, Qt::Key_Tab, ctrl | alt | Qt::Key_I);
  bind(QsciCommand::Backtab, shift | Qt::Key_Backtab, ctrl | alt | Qt::Key_U);
}

bool EditorCommands::keyTable(int key, Qt::KeyboardModifiers m) {
  const Qt::KeyboardModifiers mods = m & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (mods == Qt::ControlModifier && key == Qt::Key_N) {  // insert an empty line
    const int line = editor_->caretLine();
    const int column = editor_->caretColumn();
    if (editor_->lineCount() == 0) {
      editor_->setSelection(1, 1);
      editor_->replaceSelection("\r\n");  // the empty text's one line becomes two
    } else {
      editor_->insertLine(line, "");
    }
    editor_->setCaret(line, column);
    return true;
  }
  if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
    switch (key) {
      case Qt::Key_N: editor_->setSelectionMode(0); return true;
      case Qt::Key_C: editor_->setSelectionMode(1); return true;
      case Qt::Key_L: editor_->setSelectionMode(2); return true;
      case Qt::Key_B: editor_->goToMatchingBracket(); return true;
      default: break;
    }
  }
  // Numbered markers are switched off.
  if ((mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) &&
      key >= Qt::Key_0 && key <= Qt::Key_9)
    return true;
  return false;
}

void EditorCommands::remark() {
  if (!editor_->hasSelection()) return;
  const int start = editor_->selStart();
  const int end = editor_->selEnd();
  bool startsLine = start == 1;
  if (start >= 3) {
    editor_->setSelection(start - 1, start);
    startsLine = editor_->selectedUtf8() == "\n";
    editor_->setSelection(start, end);
  }
  // Works on the editor's own text, so characters outside the code page survive.
  editor_->replaceSelectionUtf8(remarkText(editor_->selectedUtf8(), startsLine));
}

void EditorCommands::insertAtCaret(const QString& text) {
  std::string bytes;
  if (!editor_->codePage().fromUtf8(text.toStdString(), bytes)) bytes = text.toStdString();
  if (!editor_->hasSelection()) {
    // A caret past the line end: the text goes where the caret shows, so the line is
    // filled up to it first.
    const int line = editor_->caretLine();
    const int column = editor_->caretColumn();
    const int past = column - 1 - int(editor_->line(line).size());
    if (past > 0) {
      editor_->setCaret(line, column - past);
      bytes.insert(0, size_t(past), ' ');
    }
    const int start = editor_->selStart() + std::max(past, 0);
    editor_->replaceSelection(bytes);
    editor_->setSelection(start, start);
    return;
  }
  const int start = editor_->selStart();
  editor_->replaceSelection(bytes);
  editor_->setSelection(start, start);
}

void EditorCommands::insertCurrentDate() { insertAtCaret(currentShortDate()); }
void EditorCommands::insertCurrentTime() { insertAtCaret(currentLongTime()); }

void EditorCommands::copyAsKlqScript() {
  const std::string selected = editor_->selectedUtf8();
  if (selected.empty()) return;
  // The conversion touches only ASCII bytes, so it runs on the UTF-8 text as it is.
  QApplication::clipboard()->setText(QString::fromStdString(klq::ConvertToKlqText(selected)));
}

void EditorCommands::goToSymbol(QSpinBox* box) {
  long value = box->value();
  bool digits = !box->cleanText().isEmpty();
  for (QChar c : box->cleanText()) digits = digits && c.isDigit();
  if (!digits || value < 1) value = 1;
  if (value > 9999999) value = 9999999;
  box->setValue(int(value));
  editor_->setSelection(int(value), int(value) + 1);
  editor_->setFocus();
}

void EditorCommands::goToLine(QSpinBox* box) {
  // The typed text, not value(): the box keeps its last valid value while its text is
  // out of range ("0").
  bool digits = !box->cleanText().isEmpty();
  for (QChar c : box->cleanText()) digits = digits && c.isDigit();
  long value = digits ? box->cleanText().left(7).toLong() : 0;
  if (value < 1) value = 1;
  const int lines = std::max(1, editor_->lineCount());
  if (value > lines) value = lines;
  box->setValue(int(value));
  // Only the line changes: the caret keeps its column.
  editor_->setCaret(int(value), editor_->caretColumn());
  editor_->ensureCaretVisible();
  editor_->setFocus();
}

}  // namespace klq::ui
