/*
 * Runs the completion list on top of the editor, which keeps the keyboard focus throughout. Keys
 * reach filterKey() before the editor handles them: true swallows a key, false lets the editor
 * have it too. open() fixes the column where the word starts, and followWord() and complete() then
 * measure the word from that column to the caret, so it grows and shrinks with typing. Choosing an
 * entry goes through complete(), which fetches the text from the resolver and edits the script.
 */
#include "editor/ui/CompletionPopup.h"

#include "editor/CodePage.h"
#include "editor/FastInsertList.h"
#include "editor/ui/ScriptEditor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace klq::ui {

namespace {
// The list's width is measured on this text.
const char* const kSampleText = "123456789012345";
}  // namespace

CompletionPopup::CompletionPopup(ScriptEditor* editor)
    : QFrame(editor), editor_(editor), title_(new QLabel(this)), list_(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("SynCompletionProposal1"));
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QFont titleFont = title_->font();
  titleFont.setBold(true);
  title_->setFont(titleFont);
  title_->setAlignment(Qt::AlignCenter);
  title_->setObjectName(QStringLiteral("CompletionTitle"));

  QFont listFont = list_->font();
  listFont.setPixelSize(11);
  list_->setFont(listFont);
  list_->setObjectName(QStringLiteral("CompletionList"));
  list_->setColumnCount(2);
  list_->setHeaderHidden(true);
  list_->setRootIsDecorated(false);
  list_->setIndentation(0);
  list_->setUniformRowHeights(true);
  list_->setFocusPolicy(Qt::NoFocus);  // keys stay with the editor
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::NoFocus);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  layout->addWidget(title_);
  layout->addWidget(list_);
  setTitle(QStringLiteral("Fast insert list"));
  hide();

  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { complete(); });
  connect(editor_, &ScriptEditor::mouseDown, this, [this] { dismiss(); });
  editor_->setPopupKeyFilter([this](QKeyEvent* k) { return filterKey(k); });
}

void CompletionPopup::setTitle(const QString& title) { title_->setText(title); }
QString CompletionPopup::title() const { return title_->text(); }

void CompletionPopup::setItems(const std::vector<Item>& items) {
  // The rows are about to be replaced, so an open list is closed before its selection loses its
  // meaning.
  dismiss();
  list_->clear();
  QList<QTreeWidgetItem*> rows;
  for (const Item& item : items) rows << new QTreeWidgetItem(QStringList{item.shown, item.caption});
  list_->addTopLevelItems(rows);
}

int CompletionPopup::count() const { return list_->topLevelItemCount(); }

int CompletionPopup::currentIndex() const {
  QTreeWidgetItem* item = list_->currentItem();
  return item ? list_->indexOfTopLevelItem(item) : -1;
}

void CompletionPopup::setCurrentIndex(int index) {
  // Clamping lets the key handler pass any result of its arithmetic: Up on the first row asks for
  // -1 and stays on 0. In an empty list topLevelItem(0) is null and nothing happens.
  if (QTreeWidgetItem* item = list_->topLevelItem(std::clamp(index, 0, std::max(0, count() - 1))))
    list_->setCurrentItem(item);
}

QString CompletionPopup::currentWord() const {
  const std::string before = editor_->textBeforeCaret();
  // The caret may now stand before the word's start; substr() would throw for a start past the end
  // of the string.
  if (static_cast<int>(before.size()) < wordStartColumn_) return {};
  return QString::fromStdString(editor_->codePage().toUtf8(before.substr(static_cast<std::size_t>(wordStartColumn_))));
}

bool CompletionPopup::open() {
  if (count() == 0) return false;
  const std::string before = editor_->textBeforeCaret();
  const int column = editor_->caretColumn() - 1;
  // Past the line end (virtual space) no word stands before the caret: the word starts
  // at the caret, where typed characters go.
  wordStartColumn_ = column > static_cast<int>(before.size())
                         ? column
                         : static_cast<int>(klq::completionWordStart(before, before.size()));
  // The first row is the fallback: followWord() moves the selection only when an entry matches.
  setCurrentIndex(0);
  place();
  show();
  raise();
  followWord();
  return true;
}

void CompletionPopup::place() {
  const QFontMetrics fm(list_->font());
  // The first column has a fixed width taken from the sample text, the second fits the widest
  // caption. The total is then capped by the editor's width, though the cap never falls below 120
  // pixels.
  const int first = fm.horizontalAdvance(QString::fromLatin1(kSampleText)) + 8;
  int second = 0;
  for (int i = 0; i < count(); ++i)
    second = std::max(second, fm.horizontalAdvance(list_->topLevelItem(i)->text(1)) + 8);
  list_->setColumnWidth(0, first);
  const int rowHeight = std::max(list_->sizeHintForRow(0), fm.height());
  const int width = std::min(first + second + list_->verticalScrollBar()->sizeHint().width() + 4,
                             std::max(120, editor_->width() - 4));
  const int height = title_->sizeHint().height() + rowHeight * kVisibleLines + 2 * list_->frameWidth() + 5;
  resize(width, height);

  const QRect caret = editor_->caretRect();
  int x = std::clamp(caret.left(), 0, std::max(0, editor_->width() - width));
  int y = caret.bottom() + 1;
  // The list goes above the caret only if it would run past the bottom and fits above. With an
  // editor 300 high, a list of 150 and a caret from 200 to 215, y starts at 216, 366 exceeds 300,
  // and y becomes 50.
  if (y + height > editor_->height() && caret.top() - height >= 0) y = caret.top() - height;
  move(x, y);
}

void CompletionPopup::followWord() {
  const QString word = currentWord();
  // Every entry starts with the empty text, so without this return an empty word would jump back
  // to the first row.
  if (word.isEmpty()) return;
  for (int i = 0; i < count(); ++i) {
    if (list_->topLevelItem(i)->text(0).startsWith(word, Qt::CaseInsensitive)) {
      setCurrentIndex(i);
      list_->scrollToItem(list_->topLevelItem(i));
      return;
    }
  }
}

void CompletionPopup::dismiss() { hide(); }

void CompletionPopup::complete() {
  const int index = currentIndex();
  hide();
  if (index < 0) return;
  const std::string text = resolver_ ? resolver_(index) : std::string();
  const std::string before = editor_->textBeforeCaret();
  // Counted from the text now before the caret, so characters typed since opening are replaced
  // too. It is 0 when the caret still stands in virtual space.
  const int wordLength = std::max(0, static_cast<int>(before.size()) - wordStartColumn_);
  const int line = editor_->caretLine();
  const int length = static_cast<int>(editor_->line(line).size());  // one byte per character
  const int column = editor_->caretColumn() - 1;
  // A caret in virtual space: the line is filled with blanks up to it, as typing does.
  const int past = std::max(0, column - length);
  // Positions count through the text, and caret - column is the start of the line. On a first line
  // of 3 characters with the caret at column 6, column is 5 and past is 2; a selStart of 4 gives
  // caret 6 and lineEnd 4.
  const int caret = editor_->selStart() + past;
  const int lineEnd = caret - column + length;
  editor_->beginCompoundEdit();
  // The space goes after the line's end; the rest of the line is not touched.
  editor_->setSelection(lineEnd, lineEnd);
  // This insertion comes first because it lies at or after the word, so the word's own positions
  // stay valid. In virtual space the blanks also create the positions up to the caret, which the
  // next selection needs.
  editor_->replaceSelection(std::string(static_cast<std::size_t>(past), ' ') + " ");
  editor_->setSelection(caret - wordLength, caret);
  editor_->replaceSelection(text);
  editor_->endCompoundEdit();
  editor_->ensureCaretVisible();
}

bool CompletionPopup::filterKey(QKeyEvent* k) {
  const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (!isOpen()) {
    if (k->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
      open();
      return true;
    }
    return false;
  }
  // A page step is one row less than the visible rows, 7 of 8, so one row stays in view as a link.
  const int page = kVisibleLines - 1;
  switch (k->key()) {
    case Qt::Key_Up: setCurrentIndex(currentIndex() - 1); return true;
    case Qt::Key_Down: setCurrentIndex(currentIndex() + 1); return true;
    case Qt::Key_PageUp: setCurrentIndex(currentIndex() - page); return true;
    case Qt::Key_PageDown: setCurrentIndex(currentIndex() + page); return true;
    case Qt::Key_Home: setCurrentIndex(0); return true;
    case Qt::Key_End: setCurrentIndex(count() - 1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: complete(); return true;
    case Qt::Key_Escape: dismiss(); return true;
    case Qt::Key_Insert: return true;
    case Qt::Key_Backspace:
      // Deleting into the text before the word closes the list.
      if (static_cast<int>(editor_->textBeforeCaret().size()) <= wordStartColumn_) dismiss();
      else QTimer::singleShot(0, this, [this] { followWord(); });
      // The editor does the deleting after this returns, which is why the new match is looked up
      // by a zero timer and not at once.
      return false;
    default: break;
  }
  const QString typed = k->text();
  if (typed.size() == 1 && (mods & (Qt::ControlModifier | Qt::AltModifier)) == 0 && typed.at(0).isPrint()) {
    const QChar c = typed.at(0);
    // The range check comes before the cast to char: characters beyond ASCII don't end a word
    // here.
    if (c.unicode() < 128 && klq::endsCompletionWord(static_cast<char>(c.unicode()))) {
      complete();
      return false;  // the character is typed after the completion
    }
    QTimer::singleShot(0, this, [this] { followWord(); });
    return false;
  }
  // Pressing a modifier alone must not close the list, or a capital letter could not be typed into
  // the word. Other keys that get this far, such as Left or a Ctrl shortcut, close it and still
  // reach the editor.
  if (k->key() == Qt::Key_Shift || k->key() == Qt::Key_Control || k->key() == Qt::Key_Alt) return false;
  dismiss();
  return false;
}

}  // namespace klq::ui
