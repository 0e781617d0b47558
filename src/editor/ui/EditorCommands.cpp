#include "editor/ui/EditorCommands.h"

#include <algorithm>

#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "host/ui/CommandTable.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "syntax/InsertRules.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>

namespace klq::ui {

namespace cmd = klq::app::cmd;

EditorStatus editorStatus(const ScriptEditor& editor) {
  // The empty text has no character to count from and one (empty) line.
  const int length = editor.textLength();
  return {QStringLiteral("%1/%2").arg(length == 0 ? 0 : editor.selStart()).arg(length),
          QStringLiteral("%1/%2").arg(editor.caretLine()).arg(std::max(1, editor.lineCount())),
          QString::number(editor.selectedLength())};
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

EditorCommands::EditorCommands(klq::app::AppContext& ctx, Parts parts, QObject* parent)
    : QObject(parent), ctx_(ctx), parts_(parts), editor_(&ctx.editor()) {
  auto refresh = [this] { refreshEditCommands(); };
  connect(editor_, &ScriptEditor::textChanged, this, refresh);
  connect(editor_, &ScriptEditor::focusIn, this, refresh);
  connect(editor_, &ScriptEditor::caretMoved, this, refresh);
  connect(editor_, &ScriptEditor::undoStateChanged, this, refresh);
  auto input = [this] {
    refreshEditCommands();
    refreshSelectionButton();
  };
  connect(editor_, &ScriptEditor::keyUp, this, input);
  connect(editor_, &ScriptEditor::mouseUp, this, input);
  // A click or a typed character hides the button until a later key or mouse event
  // finds a selection again.
  connect(editor_, &ScriptEditor::mouseDown, this,
          [this] { ctx_.commands().setEnabled(cmd::LookUpSelection, false); });
  connect(editor_, &ScriptEditor::keyDown, this, [this](int, Qt::KeyboardModifiers, const QString& text) {
    if (!text.isEmpty() && text.at(0).isPrint()) ctx_.commands().setEnabled(cmd::LookUpSelection, false);
  });
  editor_->setKeyHook([this](int key, Qt::KeyboardModifiers m) { return keyTable(key, m); });
  bindKeys();
}

EditorCommands::~EditorCommands() {
  // The editor may outlive the feature by a moment at shutdown.
  editor_->setKeyHook({});
  editor_->setWindowKeys({});
}

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::Editor, 1, false, klq::app::cmd::Undo.name, nullptr, "Ctrl+Z"},
    {klq::app::MenuId::Editor, 2, false, klq::app::cmd::Redo.name, nullptr, "Ctrl+Alt+Z"},
    {klq::app::MenuId::Editor, 3, true, klq::app::cmd::Remark.name, nullptr, "Ctrl+Q"},
    {klq::app::MenuId::Editor, 5, true, klq::app::cmd::Date.name, nullptr, "Ctrl+Alt+D"},
    {klq::app::MenuId::Editor, 6, false, klq::app::cmd::Time.name, nullptr, "Ctrl+Alt+T"},
    {klq::app::MenuId::Editor, 7, true, klq::app::cmd::SelectAll.name, nullptr, "Ctrl+A"},
    {klq::app::MenuId::Editor, 8, false, klq::app::cmd::Cut.name, nullptr, "Ctrl+X"},
    {klq::app::MenuId::Copy, 1, false, klq::app::cmd::CopyAsText.name, nullptr, "Ctrl+C"},
    {klq::app::MenuId::Copy, 2, false, klq::app::cmd::CopyAsKlq.name, nullptr, "Ctrl+E"},
    {klq::app::MenuId::Editor, 10, false, klq::app::cmd::Paste.name, nullptr, "Ctrl+V"},
    {klq::app::MenuId::Editor, 11, false, klq::app::cmd::Delete.name, nullptr, "Ctrl+D"},
    {klq::app::MenuId::GoTo, 1, false, klq::app::cmd::GoToSymbol.name, nullptr, ""},
    {klq::app::MenuId::GoTo, 2, false, klq::app::cmd::GoToLine.name, nullptr, ""},
};
const klq::app::ToolButtonRow kRowButtons[] = {
    {5, "ToolButton5", klq::app::cmd::Undo, "edit-undo", klq::app::ToolPicture::Undo, false},
    {6, "ToolButton10", klq::app::cmd::Redo, "edit-redo", klq::app::ToolPicture::Redo, true},
    {8, klq::app::cmd::NextArgument.name, klq::app::cmd::NextArgument, "", klq::app::ToolPicture::NextArgument, true},
};
const klq::app::WindowKeyRow kRowKeys[] = {
    {klq::app::cmd::NextArgument, Qt::Key_F5, true, klq::app::KeyRule::Always},
};
// clang-format on
}  // namespace

klq::app::CommandRows EditorCommands::commandRows() const { return {kRowEntries, kRowButtons, kRowKeys}; }

void EditorCommands::attach(klq::app::CommandTable& commands) {
  ScriptEditor* ed = editor_;
  commands.on(cmd::Undo, [ed] { ed->undo(); });
  commands.on(cmd::Redo, [ed] { ed->redo(); });
  commands.on(cmd::SelectAll, [ed] { ed->selectAll(); });
  commands.on(cmd::Cut, [ed] { ed->cut(); });
  commands.on(cmd::CopyAsText, [ed] { ed->copy(); });
  commands.on(cmd::Paste, [ed] { ed->paste(); });
  commands.on(cmd::Delete, [ed] { ed->deleteSelection(); });
  commands.on(cmd::Remark, [this] { remark(); });
  commands.on(cmd::Date, [this] { insertCurrentDate(); });
  commands.on(cmd::Time, [this] { insertCurrentTime(); });
  commands.on(cmd::CopyAsKlq, [this] { copyAsKlqScript(); });
  QSpinBox* box = parts_.goToBox;
  commands.on(cmd::GoToSymbol, [this, box] { if (box) goToSymbol(box); });
  commands.on(cmd::GoToLine, [this, box] { if (box) goToLine(box); });
  commands.on(cmd::NextArgument, [this] { nextNonFilledArgument(); });

  // The menu's own look when it opens; the paste state needs the clipboard, so it is
  // asked then and when the command runs.
  if (QMenu* menu = parts_.editorMenu)
    connect(menu, &QMenu::aboutToShow, this, [this] {
      refreshEditCommands();
      ctx_.commands().setEnabled(cmd::Paste, editor_->canPaste());
    });
  if (QTabBar* tabs = parts_.bookmarkTabs) tabs->installEventFilter(this);
  // Keys the window takes win over the text component's own bindings.
  editor_->setWindowKeys([&commands](const QKeySequence& key) { return commands.takesKey(key); });
  refreshEditCommands();
}

bool EditorCommands::eventFilter(QObject* watched, QEvent* event) {
  // The bookmark tabs were shown or hidden: the bookmark deletions follow.
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) refreshEditCommands();
  return QObject::eventFilter(watched, event);
}

void EditorCommands::refreshEditCommands() {
  klq::app::CommandTable& c = ctx_.commands();
  const bool selection = editor_->hasSelection();
  c.setEnabled(cmd::Undo, editor_->canUndo());
  c.setEnabled(cmd::Redo, editor_->canRedo());
  c.setEnabled(cmd::Remark, selection);
  c.setEnabled(cmd::Delete, selection);
  if (QAction* copy = parts_.copyMenu) copy->setEnabled(selection);
  QTabBar* tabs = parts_.bookmarkTabs;
  const bool marks = tabs && !tabs->isHidden();
  c.setEnabled(cmd::DeleteBookmark, marks);
  c.setEnabled(cmd::DeleteAllBookmarks, marks);
}

void EditorCommands::refreshSelectionButton() {
  // A running syntax search keeps its button disabled.
  QToolButton* button = ctx_.commands().button(cmd::LookUpSelection);
  const bool busy = button && button->property("busy").toBool();
  ctx_.commands().setEnabled(cmd::LookUpSelection, !busy && editor_->hasSelection());
}

void EditorCommands::nextNonFilledArgument() {
  const klq::syntax::Selection now{editor_->selStart(), editor_->selEnd()};
  const klq::syntax::Selection next = klq::syntax::nextArgumentCommand(editor_->text(), now);
  editor_->setSelection(int(next.start), int(next.end));
  editor_->ensureCaretVisible();
}

namespace {
// The caret keys (with Shift to select, Ctrl for word, page and document moves, Alt for
// column selection) keep the component's own bindings.
bool isCaretKey(int key) {
  switch (key & ~int(Qt::KeyboardModifierMask)) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}
}  // namespace

void EditorCommands::bindKeys() {
  // The editor binds exactly its key table and the usual caret and edit keys: every
  // other binding of the component (line cut, line swap, duplicate, letter case, zoom,
  // ...) would change the script by a key the table does not give.
  QsciCommandSet* set = editor_->component()->standardCommands();
  for (QsciCommand* c : set->commands()) {
    if (!isCaretKey(c->key())) c->setKey(0);
    if (!isCaretKey(c->alternateKey())) c->setAlternateKey(0);
  }
  auto bind = [set](QsciCommand::Command c, int key, int alternate) {
    if (QsciCommand* cmd = set->find(c)) {
      cmd->setKey(key);
      cmd->setAlternateKey(alternate);
    }
  };
  const int ctrl = Qt::CTRL, alt = Qt::ALT, shift = Qt::SHIFT;
  // The usual edit keys.
  bind(QsciCommand::Newline, Qt::Key_Return, shift | Qt::Key_Return);  // Ctrl+M: key table
  bind(QsciCommand::DeleteBack, Qt::Key_Backspace, shift | Qt::Key_Backspace);
  bind(QsciCommand::Delete, Qt::Key_Delete, 0);
  bind(QsciCommand::DeleteWordLeft, ctrl | Qt::Key_Backspace, 0);
  bind(QsciCommand::EditToggleOvertype, Qt::Key_Insert, 0);
  bind(QsciCommand::SelectionCopy, ctrl | Qt::Key_Insert, 0);
  bind(QsciCommand::Paste, shift | Qt::Key_Insert, 0);
  bind(QsciCommand::SelectionCut, shift | Qt::Key_Delete, 0);
  bind(QsciCommand::Cancel, Qt::Key_Escape, 0);
  // The key table (Ctrl+Z, Ctrl+Alt+Z and the clipboard keys are the menu's).
  bind(QsciCommand::Undo, alt | Qt::Key_Backspace, 0);
  bind(QsciCommand::Redo, alt | shift | Qt::Key_Backspace, 0);
  bind(QsciCommand::LineDelete, ctrl | Qt::Key_Y, 0);
  bind(QsciCommand::DeleteLineRight, ctrl | alt | Qt::Key_Y, 0);
  bind(QsciCommand::Tab, Qt::Key_Tab, ctrl | alt | Qt::Key_I);
  bind(QsciCommand::Backtab, shift | Qt::Key_Backtab, ctrl | alt | Qt::Key_U);
}

bool EditorCommands::keyTable(int key, Qt::KeyboardModifiers m) {
  const Qt::KeyboardModifiers mods = m & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (mods == Qt::ControlModifier && key == Qt::Key_M) {  // new line, as Enter
    editor_->component()->SendScintilla(QsciScintillaBase::SCI_NEWLINE);
    return true;
  }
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
