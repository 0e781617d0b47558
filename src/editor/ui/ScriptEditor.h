#pragma once
// The script editor control. It owns the text component and offers the operations the
// rest of the program needs in the program's own terms:
//  - positions count characters from 1 and every line break as two characters;
//  - line numbers count from 1; an empty document has no lines;
//  - the text of the document is every line followed by CR LF;
//  - text going in and out is in the document code page (setting "CodePage").
// Nothing else in the program talks to the text component directly.
#include "editor/KlqFile.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <QKeySequence>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QsciScintilla;
class QKeyEvent;

namespace klq {
class CodePage;
}

namespace klq::ui {

class ScriptEditorGutter;
class KlqLexer;

class ScriptEditor : public QWidget {
  Q_OBJECT

 public:
  explicit ScriptEditor(QWidget* parent = nullptr);
  ~ScriptEditor() override;

  // --- code page -------------------------------------------------------------------
  void setCodePage(const klq::CodePage& page);
  const klq::CodePage& codePage() const { return *codePage_; }

  // --- whole document ----------------------------------------------------------------
  int lineCount() const;
  // The line's bytes without its line break ("" outside 1..lineCount()). Characters the
  // code page cannot hold come out as "?"; use textChecked() where that matters.
  std::string line(int number) const;
  std::vector<std::string> lines() const;
  // Every line followed by CR LF ("" for an empty document).
  std::string text() const;
  // text() without a copy, valid until the next change. The editor keeps it between
  // calls and brings it up to date from the first changed line on, so that searching a
  // large script again and again does not convert the whole of it each time.
  std::string_view textView() const;
  // The lines as the header rules read them: found in the component's own text, so
  // that no list of the lines is made.
  klq::HeaderSource headerSource() const;
  // Like text(), but fails on the first character the code page cannot hold and gives
  // its line number (from 1).
  bool textChecked(std::string& out, int* badLine) const;
  // The document as UTF-8 (lines joined by CR LF, no final break).
  std::string utf8Text() const;
  // Length of text() in characters (each line plus two for its break).
  int textLength() const;

  // Replaces the document with these lines and forgets the undo history (a document
  // just loaded counts as unchanged).
  void loadLines(const std::vector<std::string>& lines);
  // loadLines(splitLines(bytes)) without the list of lines: a file's text as read.
  void loadText(std::string_view bytes);
  // loadText(bytes) for a file written from this document: the same document, view,
  // announcement and undo history, but only the text that differs is replaced, so the
  // lines that stay (a save changes few) are not built again.
  void reloadText(std::string_view bytes);
  // Replaces the document with the lines of `text` (CR, LF or CR LF end a line) as
  // one undoable edit.
  void setText(std::string_view text);
  void clear();  // empty document, undo history kept

  // Line edits (one undoable step each, or part of a begin/endCompoundEdit group).
  // insertLine puts a line before `number`; lineCount()+1 appends.
  void insertLine(int number, std::string_view bytes);
  void deleteLine(int number);
  void replaceLine(int number, std::string_view bytes);

  // --- selection and caret -------------------------------------------------------------
  int selStart() const;  // the caret offset when nothing is selected
  int selEnd() const;
  bool hasSelection() const;
  // Selects from start to end (positions; clamped to the text). start == end: caret only.
  void setSelection(int start, int end);
  std::string selectedText() const;  // selection in the code page, line breaks CR LF
  int selectedLength() const;        // in characters, each line break two
  std::string selectedUtf8() const;
  // The document's UTF-8 between two positions (line breaks CR LF).
  std::string rangeUtf8(int start, int end) const;
  void replaceSelectionUtf8(std::string_view utf8);
  // Replaces the selection (or inserts at the caret) as one undoable edit; the caret
  // ends after the inserted text.
  void replaceSelection(std::string_view bytes);
  // Replaces the text from `start` to `end` (positions) by `bytes` as one undoable edit
  // that leaves the selection as it is, moved with the text. Undoing it also brings back
  // the selection and the first visible line that were there before it.
  void replaceRange(int start, int end, std::string_view bytes);
  void replaceRangeUtf8(int start, int end, std::string_view utf8);
  void selectAll();

  int caretLine() const;    // from 1
  int caretColumn() const;  // from 1; counts virtual space past the line end
  // Puts the caret (no selection) on line/column; a column past the line end is
  // reached with virtual space.
  void setCaret(int line, int column);
  int topLine() const;  // first visible line, from 1
  void setTopLine(int line);
  // The selection and the first visible line by line and column (from 1; a column
  // counts characters, and one in virtual space past the line end counts as the end).
  struct Spot {
    int line = 1;
    int column = 1;
  };
  struct View {
    Spot anchor;
    Spot caret;
    int topLine = 1;
  };
  View view() const;
  // Puts a view back: a line past the text is the last line, a column past its line's
  // end is that end.
  void setView(const View& view);
  // Scrolls sideways so that this column (from 1) is the first one shown.
  void setLeftColumn(int column);
  // The caret's line on the screen: left at the caret's pixel column, from the top to
  // the bottom of its line (global coordinates).
  QRect caretScreenRect() const;
  void ensureCaretVisible();

  // --- undo ---------------------------------------------------------------------------
  bool canUndo() const;
  bool canRedo() const;
  // Undo steps as this editor saw them made: each edit through its operations, each
  // compound edit, each undo and redo, and each run of typed changes (text typed
  // with no other edit, undo or redo in between counts as one step).
  int undoCount() const { return undoCount_; }
  int redoCount() const { return redoCount_; }
  void undo();
  void redo();
  void clearUndoHistory();
  // Edits between these two calls undo as one step and are announced (textChanged)
  // once, at the end. Calls nest.
  void beginCompoundEdit();
  void endCompoundEdit();

  // --- clipboard and plain editing ------------------------------------------------------
  void cut();
  void copy();
  void paste();
  bool canPaste() const;
  void deleteSelection();

  // --- view ---------------------------------------------------------------------------
  // The colouring of the text; nullptr paints plain text. The editor does not own it.
  // It takes the editor's font (setFont) as its base font.
  void setHighlighter(KlqLexer* lexer);
  KlqLexer* highlighter() const { return lexer_; }
  // The editor's own colours: the text area's background, the selection's text and
  // background, and the right edge line.
  void setPaperColour(const QColor& colour);
  QColor paperColour() const { return paper_; }
  void setSelectionColours(const QColor& foreground, const QColor& background);
  QColor selectionForeground() const { return selectionForeground_; }
  QColor selectionBackground() const { return selectionBackground_; }
  void setRightEdgeColour(const QColor& colour);
  QColor rightEdgeColour() const { return rightEdge_; }
  // A read-only editor shows its text and takes no edits.
  void setReadOnly(bool readOnly);
  // The line-number gutter left of the text.
  void setGutterShown(bool shown);
  bool gutterShown() const;
  // The number of digits the gutter shows (at least two, with leading zeros).
  int gutterDigits() const;
  QString gutterText(int line) const;

  // Keys the editor handles itself before the text component sees them; the hook
  // returns true when it handled the key.
  void setKeyHook(std::function<bool(int key, Qt::KeyboardModifiers)> hook) { keyHook_ = std::move(hook); }
  // Keys that the window takes before the editor (its menu shortcuts and window-level
  // keys): the text component does not claim them, even when it binds them itself.
  void setWindowKeys(std::function<bool(const QKeySequence&)> takes) { windowKeys_ = std::move(takes); }
  // Runs the text component's own binding of `key`; false when it binds none.
  bool runBoundKey(const QKeySequence& key);
  // Selection mode of the key table: 0 normal, 1 column, 2 line.
  void setSelectionMode(int mode);
  void goToMatchingBracket();

  // For the few helpers that tie keys to editor commands (key table) only.
  QsciScintilla* component() const { return sci_; }

  // --- marks (places a check found) ----------------------------------------------------
  // A squiggle under a place, one colour per kind, until the text of its line changes.
  // Columns count characters from 1; a mark ends at its line's end.
  enum class MarkKind { Error, Warning };
  struct Mark {
    MarkKind kind;
    int line;
    int column;
    int length;
  };
  // Replaces every mark; marks on one line come ordered by column.
  void setMarks(const std::vector<Mark>& marks);
  void clearMarks();
  bool hasMark(MarkKind kind, int line, int column) const;

  // --- pop-up lists (the completion pop-up) -------------------------------------------
  // A pop-up attached to the editor sees every key before the key hook and the text
  // component; it returns true when it took the key.
  void setPopupKeyFilter(std::function<bool(QKeyEvent*)> filter) { popupKeyFilter_ = std::move(filter); }
  // Where the caret is drawn, in this widget's coordinates (one line high).
  QRect caretRect() const;
  // The bytes of the caret's line before the caret (virtual space not counted).
  std::string textBeforeCaret() const;

 signals:
  // The text changed: after each edit through the operations above (after the whole
  // of a compound edit), and for changes the user makes in the component (typing,
  // undo keys, drag and drop) when the key is released or the event loop next runs.
  void textChanged();
  void caretMoved();
  void keyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text);
  void keyUp(int key);
  void mouseDown();
  void mouseUp();
  void focusIn();
  // The undo history was emptied (a load or a save): undo and redo are not possible.
  void undoStateChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  long docPos(int position) const;      // spec position -> document byte
  int specPos(long docPosition) const;  // document byte -> spec position
  bool editInLongLine(const QKeyEvent* key);
  // Characters between two document positions.
  long charCount(long from, long to) const;
  long lineStartPos(int number) const;
  long lineEndPos(int number) const;
  std::string toUtf8(std::string_view bytes) const;
  std::string fromUtf8Lossy(std::string_view utf8) const;
  // Appends fromUtf8Lossy(utf8); the offset of the first character the code page cannot
  // hold, or npos.
  size_t appendInCodePage(std::string_view utf8, std::string& out) const;
  // The kept text() is still right for the lines before this one (from 0).
  void textChangingFrom(long line);
  void onModified(int position, int type, const char*, int length, int linesAdded, int, int, int,
                  int token, int);
  long send(unsigned int msg, unsigned long w = 0, long l = 0) const;
  // Runs one of this editor's own edits: one undo step, announced when it is done.
  template <class Edit>
  void ownEdit(Edit edit, bool oneStep = true);
  void announceChanges();
  void queueAnnouncement();
  void restoreView(long token);
  void insertLineNow(int number, std::string_view bytes);
  void loadUtf8(const std::string& utf8);
  void deleteLineNow(int number);

  // What an undo of a replaceRange() puts back besides the text.
  struct ViewState {
    long anchor;
    long caret;
    long topLine;
  };
  enum class Run { None, Typing, Undo, Redo };

  QsciScintilla* sci_;
  ScriptEditorGutter* gutter_;
  KlqLexer* lexer_ = nullptr;
  QColor paper_;
  QColor selectionForeground_;
  QColor selectionBackground_;
  QColor rightEdge_;
  std::function<bool(int, Qt::KeyboardModifiers)> keyHook_;
  std::function<bool(const QKeySequence&)> windowKeys_;
  std::function<bool(QKeyEvent*)> popupKeyFilter_;
  const klq::CodePage* codePage_;
  int undoCount_ = 0;
  int redoCount_ = 0;
  int compoundDepth_ = 0;
  int ownEditDepth_ = 0;
  long caretPos_ = -1;         // where the caret was when it was last reported
  bool stepCounted_ = false;   // the running own or compound edit has counted its step
  Run run_ = Run::None;        // the kind of change the component made last
  bool changePending_ = false; // a change not yet announced
  bool announcementQueued_ = false;
  std::map<long, ViewState> views_;  // undo token of a replaceRange -> view before it
  long nextToken_ = 1;
  long pendingRestore_ = 0;
  bool marked_ = false;  // some mark may be set
  mutable std::string pageText_;   // text() of the lines before pageLines_
  mutable long pageLines_ = 0;
  mutable long lossyLine_ = -1;    // first line of those holding a character the page lacks
};

}  // namespace klq::ui
