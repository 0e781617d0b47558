/*
 * Lets the user list, edit, exchange and write back the caret-enclosed texts of the script in the
 * editor. A search scans a copy of the document into entries_, whose order matches the list rows;
 * choosing a row selects its range in the editor and loads the text into the memo. Edits and
 * pasted lists change only entries_ until saveAll converts them to the code page and replaces the
 * ranges in the editor. Entries hold UTF-8 text, while their positions count code-page characters
 * from 1. The search lets window events run, so the searching_, stop_ and closeAfterSearch_ flags
 * coordinate stopping and closing with the scan still in progress.
 */
#include "textres/ui/TextResourcesWindow.h"
#include "platform/ui/QtText.h"

#include "editor/CodePage.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventPump.h"
#include "settings/IniFile.h"
#include "settings/InterfaceTexts.h"

#include <QAction>
#include <QShortcut>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdlib>
#include <cstring>

using klq::ui::MsgIcon;
using klq::ui::bytesOf;
using klq::ui::textOf;

namespace {


// The memo and the list use LF; entries keep the editor's CR LF.
QString crlfToLf(QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String("\n")); }
// Existing CR LF pairs are reduced to LF first, so that the second replacement cannot turn them
// into CR CR LF. For example "a\r\nb\n" becomes "a\nb\n" and then "a\r\nb\r\n".
std::string lfToCrlf(const QString& s) {
  QString t = s;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return bytesOf(t);
}

// Length as the editor counts it: characters, each line break two.
long long editorLength(const std::string& utf8) {
  // Counting in the QString makes an accented letter of two UTF-8 bytes count as one; "ab\r\nc"
  // gives 5.
  QString s = textOf(utf8);
  return s.size();
}

// The list keeps one line per text: a text of several lines shows them joined, with a
// mark where each break is, instead of being cut after its first line.
class LineBreakMarks : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    // The base class already turns a line feed into the Unicode line separator for display, so
    // both characters are replaced. Only the painted text changes; the item keeps its line feeds.
    return QStyledItemDelegate::displayText(value, locale)
        .replace(QLatin1Char('\n'), kLineBreakMark)
        .replace(QChar::LineSeparator, kLineBreakMark);
  }
  static inline const QString kLineBreakMark = QStringLiteral(" \u00B6 ");
};

}  // namespace

// Returns a reference to one shared function object, so assigning to the result changes the opener
// for every window of this class.
std::function<bool(const QUrl&)>& TTxtResMan::documentOpener() {
  static std::function<bool(const QUrl&)> opener;  // empty: the desktop's handler
  return opener;
}

TTxtResMan::TTxtResMan(klq::ui::ScriptEditor* editor, const klq::LanguageFile& language,
                       const QString& mainCaption, QWidget* parent)
    : QDialog(parent), editor_(editor), mainCaption_(mainCaption),
      language_(language) {
  setObjectName("TTxtResMan");
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setModal(true);
  // Set before the labels are built, because Panel22 and Panel5 start with this text and countText
  // later puts a number after it.
  countLabel_ = text("Messages", "Text1");

  auto makeButton = [this](const char* name, const QString& caption) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
  };

  // Upper area: heading and the message list.
  auto* upper = new QWidget(this);
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  auto* heading1 = new QHBoxLayout;
  Label17 = new QLabel(text("TxtResMan", "ListCaption"), upper);
  Label17->setObjectName("Label17");
  Panel22 = new QLabel(countLabel_, upper);
  Panel22->setObjectName("Panel22");
  heading1->addWidget(Label17);
  heading1->addStretch();
  heading1->addWidget(Panel22);
  upperLayout->addLayout(heading1);
  ListBox1 = new QListWidget(upper);
  ListBox1->setObjectName("ListBox1");
  // The view may take one row's height for all of them because the delegate keeps each text on a
  // single line.
  ListBox1->setUniformItemSizes(true);
  // The list does not take ownership of its delegate; the parent given here is what deletes it.
  ListBox1->setItemDelegate(new LineBreakMarks(ListBox1));
  upperLayout->addWidget(ListBox1);

  // Lower area: heading and the editing box.
  auto* lower = new QWidget(this);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  auto* heading2 = new QHBoxLayout;
  Label2 = new QLabel(text("TxtResMan", "EditCaption"), lower);
  Label2->setObjectName("Label2");
  Panel5 = new QLabel(countLabel_, lower);
  Panel5->setObjectName("Panel5");
  heading2->addWidget(Label2);
  heading2->addStretch();
  heading2->addWidget(Panel5);
  lowerLayout->addLayout(heading2);
  Memo1 = new QPlainTextEdit(lower);
  Memo1->setObjectName("Memo1");
  // The memo stays read-only until showMessageAt loads an entry, so there is no typing that
  // belongs to no entry.
  Memo1->setReadOnly(true);
  lowerLayout->addWidget(Memo1);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("Splitter1");
  splitter->addWidget(upper);
  splitter->addWidget(lower);

  // Bottom line.
  auto* bottom = new QHBoxLayout;
  Panel7 = new QLabel(" " + text("TxtResMan", "Panel1"), this);
  Panel7->setObjectName("Panel7");
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  Panel8 = new QLabel(" " + text("TxtResMan", "Panel2"), this);
  Panel8->setObjectName("Panel8");
  Label4 = new QLabel(this);
  Label4->setObjectName("Label4");
  Panel9 = new QLabel(text("TxtResMan", "Text2"), this);
  Panel9->setObjectName("Panel9");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  // The bar and Panel9 share the same place in the bottom line; showProgress and hideProgress show
  // one and hide the other.
  ProgressBar1->setVisible(false);
  bottom->addWidget(Panel7);
  bottom->addWidget(Label3);
  bottom->addWidget(Panel8);
  bottom->addWidget(Label4);
  bottom->addWidget(Panel9, 1);
  bottom->addWidget(ProgressBar1, 1);

  // Right-hand toolbar.
  auto* tools = new QVBoxLayout;
  ToolButton3 = makeButton("ToolButton3", text("TxtResMan", "Button1"));
  ToolButton5 = makeButton("ToolButton5", text("TxtResMan", "Button2"));
  ToolButton2 = makeButton("ToolButton2", text("TxtResMan", "Button5"));
  ToolButton8 = makeButton("ToolButton8", text("TxtResMan", "Button7"));
  ToolButton9 = makeButton("ToolButton9", text("TxtResMan", "Button8"));
  ToolButton7 = makeButton("ToolButton7", text("TxtResMan", "Button6"));
  ToolButton1 = makeButton("ToolButton1", text("TxtResMan", "Button3"));
  ToolButton6 = makeButton("ToolButton6", "Help");
  ToolButton4 = makeButton("ToolButton4", text("TxtResMan", "Button4"));
  auto* options = new QMenu(ToolButton8);
  options->setObjectName("PopupMenu1");
  Toseparatethemessages1 = options->addAction(text("TxtResMan", "Menu1Item1"));
  Toseparatethemessages1->setObjectName("Toseparatethemessages1");
  Toseparatethemessages1->setCheckable(true);
  // Checked before the signal is connected, and the connection uses triggered, which setChecked
  // does not emit, so no message appears while the window is built.
  Toseparatethemessages1->setChecked(true);
  ToolButton8->setMenu(options);
  ToolButton8->setPopupMode(QToolButton::InstantPopup);
  for (QToolButton* b : {ToolButton3, ToolButton5, ToolButton2, ToolButton8, ToolButton9,
                         ToolButton7, ToolButton1, ToolButton6, ToolButton4})
    tools->addWidget(b);
  tools->addStretch();
  // Stop is enabled only during a search; the other four need the entries that a search delivers.
  for (QToolButton* b : {ToolButton5, ToolButton2, ToolButton9, ToolButton7, ToolButton1})
    b->setEnabled(false);

  auto* mainRow = new QHBoxLayout;
  mainRow->addWidget(splitter, 1);
  mainRow->addLayout(tools);
  auto* root = new QVBoxLayout(this);
  root->addLayout(mainRow, 1);
  root->addLayout(bottom);

  setWindowTitle(text("TxtResMan", "Caption"));
  resize(600, 450);
  // Must follow resize, since rect() supplies half the window's size. With 600 by 450 and a free
  // area of 1920 by 1040 at the origin, (959, 519) minus (299, 224) puts the window at (660, 295).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  connect(ToolButton3, &QToolButton::clicked, this, [this] { search(); });
  connect(ToolButton5, &QToolButton::clicked, this, [this] { stopSearch(); });
  connect(ToolButton2, &QToolButton::clicked, this, [this] { copyList(); });
  connect(ToolButton7, &QToolButton::clicked, this, [this] { pasteList(); });
  connect(ToolButton1, &QToolButton::clicked, this, [this] { saveAll(); });
  connect(ToolButton9, &QToolButton::clicked, this, [this] { sendToWordProcessor(); });
  connect(ToolButton6, &QToolButton::clicked, this, [this] { showHelp(); });
  // F1 is the window's help key, as in every window with a Help button.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, ToolButton6, &QToolButton::click);
  connect(ToolButton4, &QToolButton::clicked, this, [this] { close(); });
  connect(Toseparatethemessages1, &QAction::triggered, this,
          [this] { separatorsToggled(); });
  // A click shows its row even when the selection does not change. That matters after pasteList,
  // which empties the memo but leaves the row selected.
  connect(ListBox1, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { showMessageAt(ListBox1->row(item)); });
  // An entry reached by the keyboard is shown as a clicked one; focusing the list selects
  // nothing, so it shows nothing either.
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
    // The comparison with current_ avoids loading the shown entry a second time, which would set
    // the memo text again and lose the caret position in it.
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (!selected.isEmpty() && ListBox1->row(selected.first()) != current_)
      showMessageAt(ListBox1->row(selected.first()));
  });
  // This signal also fires when the program itself fills or clears the memo; showingEntry_ tells
  // those changes from typing.
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { messageEdited(); });
}

TTxtResMan::~TTxtResMan() {
  // Removes the whole export folder, not just the document. The test matters because without an
  // export there is no folder that belongs to this window.
  if (!lastDocument_.isEmpty()) QDir(QFileInfo(lastDocument_).absolutePath()).removeRecursively();
}

QString TTxtResMan::text(const char* section, const char* key) const {
  return toUi(language_.text(section, key));
}

// Interface texts from the language file are decoded with the code page of the editor, so editor_
// must be set before any text is fetched.
QString TTxtResMan::toUi(std::string_view bytes) const {
  return textOf(editor_->codePage().toUtf8(bytes));
}

// Shows the start and the closing caret's position; a text of five characters at 120 gives
// "(120;125) ".
QString TTxtResMan::coordinatesText(const klq::textres::TextEntry& e) {
  return "(" + QString::number(e.start) + ";" + QString::number(e.end) + ") ";
}

QString TTxtResMan::countText(long long n) const { return countLabel_ + " " + QString::number(n); }

// With a maximum of 0 the range is empty, which Qt draws as a busy indicator until hideProgress
// resets the bar.
void TTxtResMan::showProgress(int maximum) {
  ProgressBar1->setRange(0, std::max(0, maximum));
  ProgressBar1->setValue(0);
  Panel9->setVisible(false);
  ProgressBar1->setVisible(true);
}

// Callers that have no new status pass Panel9's own text and so keep the previous one.
void TTxtResMan::hideProgress(const QString& status) {
  ProgressBar1->reset();
  ProgressBar1->setVisible(false);
  Panel9->setText(status);
  Panel9->setVisible(true);
}

// The row index is also the index into entries_. A row that does not exist gives a null item, and
// entries_ is then not touched.
void TTxtResMan::refreshListItem(int index) {
  if (QListWidgetItem* item = ListBox1->item(index))
    item->setText(crlfToLf(textOf(entries_[size_t(index)].text)));
}

void TTxtResMan::search() {
  // The scan lets window events run, so this can be entered again before the first search has
  // returned.
  if (searching_) return;
  searching_ = true;
  stop_ = false;
  ToolButton5->setEnabled(true);
  Label3->clear();
  Label4->clear();
  // With no current entry and showingEntry_ set, clearing the memo cannot write an empty text into
  // an entry.
  current_ = -1;
  showingEntry_ = true;
  Memo1->clear();
  showingEntry_ = false;
  ListBox1->clear();
  entries_.clear();
  ToolButton1->setEnabled(false);
  ToolButton3->setEnabled(false);
  Panel22->setText(countLabel_);
  Panel5->setText(countLabel_);
  showProgress(editor_->lineCount());

  // The scan works on a view of this copy, which must live until scan returns; events that run
  // meanwhile do not change it.
  const std::string document = editor_->text();
  klq::ui::EventPump pump;
  klq::textres::ScanCallbacks cb;
  cb.onLine = [&](std::size_t lines, std::size_t found) {
    ProgressBar1->setValue(int(lines));
    Panel22->setText(countText(static_cast<long long>(found)));
    // Runs pending events during the scan, which is how a click on Stop or a request to close gets
    // through to stop_.
    pump.maybeRun();
  };
  // The scan asks this only after a closing caret, so a stop takes effect at the end of the next
  // complete pair. The entries found up to there are kept, and such a result is not marked as
  // unpaired.
  cb.stopRequested = [this] { return stop_; };
  klq::textres::ScanResult result = klq::textres::scan(document, cb);
  eventNs_ = pump.spentNs();

  entries_ = std::move(result.entries);
  QStringList items;
  items.reserve(qsizetype(entries_.size()));
  for (auto& e : entries_) {
    // Converted only after the scan, because the positions were counted in code-page bytes. From
    // here on the size of the UTF-8 text need not equal end minus start.
    e.text = editor_->codePage().toUtf8(e.text);
    items << crlfToLf(textOf(e.text));
  }
  ListBox1->addItems(items);

  hideProgress(text("TxtResMan", "Text1"));
  ToolButton3->setEnabled(true);
  // Enabled even when nothing was found; saving then makes an empty plan and replaces nothing.
  ToolButton1->setEnabled(true);
  ToolButton5->setEnabled(false);
  Panel22->setText(countText(static_cast<long long>(entries_.size())));
  Memo1->setReadOnly(true);
  if (!entries_.empty()) {
    ToolButton2->setEnabled(true);
    ToolButton9->setEnabled(true);
    ToolButton7->setEnabled(true);
  }
  // Must be cleared before close() below, otherwise closeEvent would put the close off once more.
  searching_ = false;
  if (result.unpaired)
    klq::ui::message(this, toUi(language_.messageTemplate(klq::Message::Message9)), mainCaption_, MsgIcon::Warning);
  // Carries out a close that was asked for while the scan was running.
  if (closeAfterSearch_) close();
}

// Only raises the flag; search itself ends the scan and sets the buttons back.
void TTxtResMan::stopSearch() {
  stop_ = true;
  ToolButton5->setEnabled(false);
}

void TTxtResMan::showMessageAt(int index) {
  // Also covers clicks handled while a search is running, when entries_ is still empty.
  if (index < 0 || size_t(index) >= entries_.size()) return;
  const auto& e = entries_[size_t(index)];
  current_ = index;
  // setPlainText emits textChanged; without the flag, messageEdited would write the text straight
  // back into the entry and its list row.
  showingEntry_ = true;
  Memo1->setPlainText(crlfToLf(textOf(e.text)));
  showingEntry_ = false;
  Label4->setText(coordinatesText(e));
  // The range is where the text stands in the editor, so after an unsaved edit the selection still
  // covers the old text.
  editor_->setSelection(int(e.start), int(e.end));
  editor_->setTopLine(editor_->caretLine());
  Panel5->setText(countText(editorLength(e.text)));
  Memo1->setReadOnly(false);
  Label3->setText(QString::number(index + 1) + " ");
}

// Typing updates the entry and its row but not the editor, and leaves start and end alone: they
// describe the document until saveAll writes the text.
void TTxtResMan::messageEdited() {
  if (showingEntry_ || current_ < 0 || size_t(current_) >= entries_.size()) return;
  auto& e = entries_[size_t(current_)];
  e.text = lfToCrlf(Memo1->toPlainText());
  refreshListItem(current_);
  Panel5->setText(countText(editorLength(e.text)));
}

void TTxtResMan::copyList() {
  std::vector<std::string> texts;
  texts.reserve(entries_.size());
  for (const auto& e : entries_) texts.push_back(e.text);
  // The joined list uses CR LF between lines, plus end markers between texts when the menu item is
  // checked, the form that pasteList reads back.
  QApplication::clipboard()->setText(
      textOf(klq::textres::joinList(texts, Toseparatethemessages1->isChecked())));
}

void TTxtResMan::pasteList() {
  showProgress(int(entries_.size()));
  std::vector<std::string> texts;
  texts.reserve(entries_.size());
  for (const auto& e : entries_) texts.push_back(e.text);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  std::optional<std::string> clip;
  // clip stays empty when the clipboard holds no text, and the list function then leaves every
  // entry as it was. The string must outlive the view passed to it below.
  if (mime && mime->hasText()) clip = bytesOf(mime->text());
  klq::textres::pasteList(texts, clip ? std::optional<std::string_view>(*clip) : std::nullopt);
  // The list function does not change the number of texts, so index k fits both vectors. With
  // three entries and two texts in the clipboard, the third compares equal and its row is not
  // redrawn.
  for (size_t k = 0; k < entries_.size(); ++k) {
    if (entries_[k].text != texts[k]) {
      entries_[k].text = std::move(texts[k]);
      refreshListItem(int(k));
    }
  }
  // The text in the memo may no longer match its entry, so nothing counts as shown and the memo is
  // locked until a row is chosen again.
  current_ = -1;
  showingEntry_ = true;
  Memo1->clear();
  showingEntry_ = false;
  Memo1->setReadOnly(true);
  Panel22->setText(QString());
  hideProgress(Panel9->text());
}

// Returns false after telling the user which text failed; entry counts from 0 and the message from
// 1.
bool TTxtResMan::toCodePage(const QString& s, std::string& out, int entry) {
  size_t bad = 0;
  if (editor_->codePage().fromUtf8(bytesOf(s), out, &bad)) return true;
  klq::ui::message(this,
                   QString("Text %1 holds a character that the code page %2 cannot hold; "
                           "nothing was written.")
                       .arg(entry + 1)
                       .arg(QString::fromUtf8(editor_->codePage().name())),
                   mainCaption_, MsgIcon::Error);
  return false;
}

void TTxtResMan::saveAll() {
  // Every text must fit the code page before the first one is written.
  std::vector<klq::textres::TextEntry> planned;
  // The planned copies hold code-page bytes, because planSaveAll compares them with the document
  // and measures length changes in its characters. A text that does not fit ends the method with
  // the editor untouched.
  planned.reserve(entries_.size());
  for (size_t k = 0; k < entries_.size(); ++k) {
    std::string bytes;
    if (!toCodePage(textOf(entries_[k].text), bytes, int(k))) return;
    planned.push_back({std::move(bytes), entries_[k].start, entries_[k].end});
  }
  const int selStart = editor_->selStart();
  const int selEnd = editor_->selEnd();
  showProgress(int(entries_.size()));
  const std::string document = editor_->text();
  // Positions must still describe this document. If the text at 10 to 13 grows from three to five
  // characters and the one at 20 to 22 shrinks to one, the plan replaces 10 to 13 and then 22 to
  // 24, and the second entry ends up at 22 to 23.
  std::vector<klq::textres::Replacement> plan = klq::textres::planSaveAll(planned, document);
  klq::ui::EventPump pump;
  int done = 0;
  for (const auto& r : plan) {
    // One undoable edit per text; the clipboard is left as the user had it.
    editor_->setSelection(int(r.start), int(r.end));
    // The replacements must run in plan order, as each range already includes the shifts made by
    // the earlier ones.
    editor_->replaceSelection(r.text);
    ProgressBar1->setValue(++done);
    pump.maybeRun();
  }
  eventNs_ = pump.spentNs();
  // Taking over the shifted positions lets a later click or a second save find the right ranges
  // without a new search. The texts in entries_ stay UTF-8.
  for (size_t k = 0; k < entries_.size(); ++k) {
    entries_[k].start = planned[k].start;
    entries_[k].end = planned[k].end;
  }
  // The shown text's coordinates are where it stands now.
  if (current_ >= 0 && size_t(current_) < entries_.size())
    Label4->setText(coordinatesText(entries_[size_t(current_)]));
  hideProgress(text("TxtResMan", "Text1"));
  // Puts back the selection numbers read before the loop, since each replacement selected its own
  // range.
  editor_->setSelection(selStart, selEnd);
}

void TTxtResMan::sendToWordProcessor() {
  showProgress(int(entries_.size()));
  std::vector<std::string> texts;
  texts.reserve(entries_.size());
  for (const auto& e : entries_) {
    texts.push_back(e.text);
    ProgressBar1->setValue(int(texts.size()));
  }
  // Entries are exported as they stand in this window, including edits not yet saved to the
  // script.
  const std::string list = klq::textres::joinList(texts, Toseparatethemessages1->isChecked());
  hideProgress(Panel9->text());

  // A private folder, so no other user can read or replace the document. One folder
  // per window, reused by every export and removed with the window.
  std::string error;
  QString path;
  QString folder = QFileInfo(lastDocument_).absolutePath();
  // A new folder is made for the first export, and also when the earlier one has disappeared in
  // the meantime.
  if (lastDocument_.isEmpty() || !QFileInfo(folder).isDir()) {
    QByteArray tmpl = QDir(QDir::tempPath()).filePath("klq-textres-XXXXXX").toLocal8Bit();
    // mkdtemp replaces the six X in the buffer itself and returns a pointer into it, so the name
    // is copied into folder before tmpl goes out of scope. The folder it creates is open to its
    // owner alone.
    if (char* dir = ::mkdtemp(tmpl.data()))
      folder = QString::fromLocal8Bit(dir);
    else
      folder.clear(), error = std::strerror(errno);
  }
  if (!folder.isEmpty()) {
    path = folder + "/TextResources.txt";
    // Recorded before the write, so the destructor removes the folder even when the write fails.
    lastDocument_ = path;
    if (!klq::writeFileAtomic(path.toStdString(), list, &error)) path.clear();
  }
  // Both failures end here, with error filled either from errno or by writeFileAtomic.
  if (path.isEmpty()) {
    klq::ui::message(this,
                     "The text list could not be written to a temporary document: " +
                         QString::fromLocal8Bit(error.c_str()),
                     mainCaption_, MsgIcon::Error);
    return;
  }
  lastDocument_ = path;
  // May be called after this method has returned, even after the window is gone, so it holds a
  // guarded pointer and its own copy of the path.
  auto noProgram = [window = QPointer<TTxtResMan>(this), path] {
    if (window)
      klq::ui::message(window,
                       "No program is set up to open the text list. It was written to \"" +
                           QDir::toNativeSeparators(path) + "\".",
                       window->mainCaption_, MsgIcon::Warning);
  };
  const QUrl url = QUrl::fromLocalFile(path);
  // The desktop's opener may say only later that no program takes the list.
  const bool started = documentOpener() ? documentOpener()(url)
                                        : klq::ui::DesktopService::current().openUrl(url, noProgram);
  // Handles a refusal reported at once; a later one reaches the same function through openUrl.
  if (!started) noProgram();
}

// Speaks up only when the markers are switched off. A list copied without them has no boundaries,
// so pasting it back puts all its lines into the first entry.
void TTxtResMan::separatorsToggled() {
  if (!Toseparatethemessages1->isChecked())
    klq::ui::message(this, toUi(language_.messageTemplate(klq::Message::Message10)), mainCaption_, MsgIcon::Information);
}

void TTxtResMan::showHelp() {
  // Without a handler the Help button and F1 do nothing.
  if (help_) help_(7);
}

void TTxtResMan::closeEvent(QCloseEvent* event) {
  stop_ = true;
  if (searching_) {
    // The scan is still on the stack; close when it returns.
    closeAfterSearch_ = true;
    // Destroying the window now would pull entries_ and the widgets from under the running search,
    // so the event is refused and search closes the window at its end.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape reaches this method without a close event, so it needs the same delay while a search
// runs.
void TTxtResMan::reject() {
  stop_ = true;
  if (searching_) {
    closeAfterSearch_ = true;
    return;
  }
  QDialog::reject();
}
