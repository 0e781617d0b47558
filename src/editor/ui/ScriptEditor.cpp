#include "editor/ui/ScriptEditor.h"

#include "editor/CodePage.h"
#include "editor/KlqTokenizer.h"
#include "platform/Text.h"

#include "editor/ui/EditorLookApplier.h"
#include "editor/ui/KlqLexer.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace klq::ui {

using Sci = QsciScintillaBase;

// The marks' indicators: the first two that the component leaves to its user.
constexpr int kErrorIndicator = 8;
constexpr int kWarningIndicator = 9;

// Double clicks and word moves take the tokenizer's identifier characters. Only the
// ASCII ones are set: the text is UTF-8, whose other characters the component classes
// by their Unicode category (letters are word characters, as for the tokenizer).
static void useIdentifierWordChars(QsciScintilla* sci) {
  std::string word;
  for (char c : TSynKLQSyn::GetIdentChars())
    if (static_cast<unsigned char>(c) < 0x80) word += c;
  sci->SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, word.c_str());
}

// Line numbers left of the text, drawn here because the component's own line-number
// margin cannot show leading zeros.
class ScriptEditorGutter : public QWidget {
 public:
  explicit ScriptEditorGutter(ScriptEditor* editor) : QWidget(editor), editor_(editor) {
    QFont f(QStringLiteral("Courier"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(11);
    setFont(f);
    setObjectName(QStringLiteral("EditorGutter"));
    updateWidth();
  }
  void updateWidth() {
    const int digits = editor_->gutterDigits();
    if (digits == digits_) return;
    digits_ = digits;
    setFixedWidth(4 + fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    QsciScintilla* sci = editor_->component();
    const int lineHeight = int(sci->SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
    if (lineHeight <= 0) return;
    const int first = int(sci->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    const int total = std::max(1, int(sci->SendScintilla(Sci::SCI_GETLINECOUNT)));
    const int top = sci->viewport()->mapTo(editor_, QPoint(0, 0)).y() - y();
    p.setPen(palette().color(QPalette::ButtonText));
    for (int i = 0, y = top; y < height() && first + i < total; ++i, y += lineHeight)
      p.drawText(QRect(0, y, width() - 4, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                 editor_->gutterText(first + i + 1));
  }

 private:
  ScriptEditor* editor_;
  int digits_ = 0;
};

// The text component's own accessibility interface works out the caret's character
// offset on every screen update by counting the characters from the start of the text:
// in a large script that costs more than any edit. While no assistive technology is
// listening, the component gets a plain widget interface instead; when one starts
// listening, the plain ones are dropped, so the next request makes the full one.
class ComponentAccessibility : public QAccessible::ActivationObserver {
 public:
  static void install() {
    static ComponentAccessibility instance;  // installed after the component's factory: asked first
  }

 private:
  class Plain : public QAccessibleWidget {
   public:
    explicit Plain(QWidget* w) : QAccessibleWidget(w, QAccessible::EditableText) {}
  };

  ComponentAccessibility() {
    QAccessible::installFactory(&factory);
    QAccessible::installActivationObserver(this);
  }
  static std::vector<QPointer<QWidget>>& components() {
    static std::vector<QPointer<QWidget>> list;
    return list;
  }
  static QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* sci = qobject_cast<QsciScintillaBase*>(object);
    if (!sci || QAccessible::isActive() || !qobject_cast<ScriptEditor*>(sci->parentWidget()))
      return nullptr;
    components().emplace_back(sci);
    return new Plain(sci);
  }
  void accessibilityActiveChanged(bool active) override {
    if (!active) return;
    for (const QPointer<QWidget>& w : components()) {
      if (!w) continue;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
      if (dynamic_cast<Plain*>(iface)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
    components().clear();
  }
};

ScriptEditor::ScriptEditor(QWidget* parent)
    : QWidget(parent), sci_(new QsciScintilla(this)), gutter_(nullptr),
      codePage_(&klq::CodePage::standard()) {
  ComponentAccessibility::install();
  setObjectName(QStringLiteral("SynEdit1"));
  setAccessibleName(tr("Script editor"));
  sci_->setObjectName(QStringLiteral("SynEdit1Text"));
  sci_->setAccessibleName(tr("Script text"));
  setFocusProxy(sci_);

  sci_->setUtf8(true);
  sci_->setEolMode(QsciScintilla::EolWindows);
  sci_->setEolVisibility(false);
  send(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF32);

  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(15);
  setFont(font);
  sci_->setFont(font);

  // The gutter is ours; the component's margins stay empty.
  sci_->setMarginWidth(0, 0);
  sci_->setMarginWidth(1, 0);
  sci_->setMarginWidth(2, 0);

  sci_->setAutoIndent(true);
  sci_->setTabWidth(1);
  sci_->setIndentationsUseTabs(false);
  send(Sci::SCI_SETVIRTUALSPACEOPTIONS, Sci::SCVS_RECTANGULARSELECTION | Sci::SCVS_USERACCESSIBLE);
  // Insert caret a bar, overwrite caret a block.
  send(Sci::SCI_SETCARETSTYLE, Sci::CARETSTYLE_LINE | 0x10 /* overstrike block */);
  sci_->setEdgeMode(QsciScintilla::EdgeLine);
  sci_->setEdgeColumn(80);
  sci_->setWrapMode(QsciScintilla::WrapNone);
  sci_->setFolding(QsciScintilla::NoFoldStyle);
  useIdentifierWordChars(sci_);
  // Room for the measured widths of every short piece of a long line (see KlqLexer), so
  // a key typed in a line of a megabyte measures only the pieces it changed.
  send(Sci::SCI_SETPOSITIONCACHE, 1UL << 18);
  // The caret's line keeps its layout while the other lines on screen are laid out: with
  // a single slot, every repaint laid a long caret line out again.
  send(Sci::SCI_SETLAYOUTCACHE, Sci::SC_CACHE_PAGE);
  // The component is asked to report changes before they are made, never after: its
  // reports of made changes cost time in proportion to the change's distance from the
  // start of the text (it counts the characters up to it), which made every edit in a
  // large script slow. Undo tokens come too (see replaceRange).
  send(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE | Sci::SC_MOD_CONTAINER);
  send(Sci::SCI_INDICSETSTYLE, kErrorIndicator, Sci::INDIC_SQUIGGLEPIXMAP);
  send(Sci::SCI_INDICSETFORE, kErrorIndicator, 0x0000E0);  // red (the component's colours are BGR)
  send(Sci::SCI_INDICSETSTYLE, kWarningIndicator, Sci::INDIC_SQUIGGLEPIXMAP);
  send(Sci::SCI_INDICSETFORE, kWarningIndicator, 0x0090F0);  // amber
  // Built-in colours until the settings say otherwise.
  const QPalette palette = QApplication::palette();
  setPaperColour(palette.color(QPalette::Base));
  setSelectionColours(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight));
  setRightEdgeColour(defaultRightEdgeColour());

  gutter_ = new ScriptEditorGutter(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(gutter_);
  layout->addWidget(sci_, 1);

  // The component's own caret report counts the columns from the line start at every
  // change, which made each key in a long line slow; the caret is reported from here.
  QObject::disconnect(sci_, SIGNAL(SCN_UPDATEUI(int)), sci_, SLOT(handleUpdateUI(int)));
  connect(sci_, &Sci::SCN_UPDATEUI, this, [this](int) {
    const long pos = send(Sci::SCI_GETCURRENTPOS);
    if (pos == caretPos_) return;
    caretPos_ = pos;
    emit caretMoved();
  });
  connect(sci_, &QsciScintilla::selectionChanged, this, [this] { emit caretMoved(); });
  connect(this, &ScriptEditor::textChanged, this, [this] {
    gutter_->updateWidth();
    gutter_->update();
  });
  connect(sci_, &Sci::SCN_UPDATEUI, gutter_, [this](int) { gutter_->update(); });
  connect(sci_, &Sci::SCN_MODIFIED, this, &ScriptEditor::onModified);
  sci_->installEventFilter(this);
  sci_->viewport()->installEventFilter(this);
}

ScriptEditor::~ScriptEditor() = default;

long ScriptEditor::send(unsigned int msg, unsigned long w, long l) const {
  return sci_->SendScintilla(msg, w, l);
}

template <class Edit>
void ScriptEditor::ownEdit(Edit edit, bool oneStep) {
  const bool outer = ownEditDepth_++ == 0 && compoundDepth_ == 0;
  if (outer) stepCounted_ = false;
  // One undo step, whatever the component would coalesce it with.
  if (outer && oneStep) send(Sci::SCI_BEGINUNDOACTION);
  edit();
  --ownEditDepth_;
  if (outer && oneStep) send(Sci::SCI_ENDUNDOACTION);
  if (outer) announceChanges();
}

void ScriptEditor::announceChanges() {
  if (run_ == Run::Undo || run_ == Run::Redo) run_ = Run::None;  // one key, one step
  if (pendingRestore_) {
    const long token = pendingRestore_;
    pendingRestore_ = 0;
    restoreView(token);
  }
  if (!changePending_) return;
  changePending_ = false;
  emit textChanged();
}

void ScriptEditor::queueAnnouncement() {
  if (announcementQueued_) return;
  announcementQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        announcementQueued_ = false;
        if (ownEditDepth_ == 0 && compoundDepth_ == 0) announceChanges();
      },
      Qt::QueuedConnection);
}

void ScriptEditor::setCodePage(const klq::CodePage& page) {
  codePage_ = &page;
  textChangingFrom(0);
  if (lexer_) lexer_->setCodePage(page);
}

std::string ScriptEditor::toUtf8(std::string_view bytes) const { return codePage_->toUtf8(bytes); }

std::string ScriptEditor::fromUtf8Lossy(std::string_view utf8) const { return codePage_->fromUtf8Lossy(utf8); }

// The end of the run of ASCII bytes that starts at `from`, read eight bytes at a time.
static size_t asciiRunEnd(std::string_view bytes, size_t from) {
  const size_t n = bytes.size();
  size_t run = from;
  for (std::uint64_t word; run + 8 <= n; run += 8) {
    std::memcpy(&word, bytes.data() + run, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (run < n && !(bytes[run] & 0x80)) ++run;
  return run;
}

size_t ScriptEditor::appendInCodePage(std::string_view utf8, std::string& out) const {
  size_t lossy = std::string_view::npos;
  std::string one;
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII are copied as they are.
    const size_t run = asciiRunEnd(utf8, i);
    out.append(utf8.data() + i, run - i);
    i = run;
    if (i >= n) break;
    const size_t start = i;
    klq::decodeUtf8(utf8, i);
    if (codePage_->fromUtf8(utf8.substr(start, i - start), one)) {
      out += one;
    } else {
      out += '?';
      if (lossy == std::string_view::npos) lossy = start;
    }
  }
  return lossy;
}

void ScriptEditor::textChangingFrom(long line) {
  pageLines_ = std::min(pageLines_, line);
  if (lossyLine_ >= pageLines_) lossyLine_ = -1;
}

std::string_view ScriptEditor::textView() const {
  const long lines = lineCount();
  if (pageLines_ >= lines) {
    if (lines == 0) pageText_.clear();
    return pageText_;
  }
  // The unchanged lines stay; the rest is converted again.
  const long from = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(pageLines_));
  pageText_.resize(static_cast<size_t>(send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(pageLines_),
                                            Sci::SC_LINECHARACTERINDEX_UTF32)));
  const long length = send(Sci::SCI_GETLENGTH);
  const char* p = reinterpret_cast<const char*>(
      send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), length - from));
  pageText_.reserve(pageText_.size() + static_cast<size_t>(length - from) + 2);
  const size_t lossy = appendInCodePage(std::string_view(p, static_cast<size_t>(length - from)), pageText_);
  if (lossy != std::string_view::npos && lossyLine_ < 0)
    lossyLine_ = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from) + lossy);
  pageText_ += "\r\n";
  pageLines_ = lines;
  return pageText_;
}

// --- document -------------------------------------------------------------------------

int ScriptEditor::lineCount() const {
  if (send(Sci::SCI_GETLENGTH) == 0) return 0;
  return int(send(Sci::SCI_GETLINECOUNT));
}

long ScriptEditor::lineStartPos(int number) const {
  return send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(number - 1));
}

long ScriptEditor::lineEndPos(int number) const {
  return send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(number - 1));
}

std::string ScriptEditor::line(int number) const {
  if (number < 1 || number > lineCount()) return {};
  const long start = lineStartPos(number);
  const long len = lineEndPos(number) - start;
  if (len <= 0) return {};
  const char* p = reinterpret_cast<const char*>(
      send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), len));
  return fromUtf8Lossy(std::string_view(p, static_cast<size_t>(len)));
}

std::vector<std::string> ScriptEditor::lines() const {
  return klq::splitLines(textView());
}

klq::HeaderSource ScriptEditor::headerSource() const {
  klq::HeaderSource source;
  const int count = lineCount();
  source.count = count;
  source.line = [this](int index) { return line(index + 1); };
  // An ASCII key or word without "?" is found the same in the component's UTF-8 as in
  // the lines in the code page (where "?" stands for what the page cannot hold).
  auto plain = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return !(c & 0x80) && c != '?'; });
  };
  auto lineAt = [this](size_t offset) {
    return offset == std::string_view::npos
               ? -1
               : int(send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(offset)));
  };
  auto document = [this] {
    const long length = send(Sci::SCI_GETLENGTH);
    if (length == 0) return std::string_view();
    return std::string_view(static_cast<const char*>(sci_->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER)),
                            static_cast<size_t>(length));
  };
  source.findKey = [=, this](std::string_view key) {
    if (!plain(key)) return klq::findHeaderLine(lines(), key);
    if (count == 0) return -1;
    return lineAt(klq::findHeaderLineStart(document(), key));
  };
  source.holding = [=, this](std::string_view word) {
    if (!plain(word)) return klq::headerSourceOf(lines()).holding(word);
    if (count == 0) return -1;
    return lineAt(document().find(word));
  };
  return source;
}

std::string ScriptEditor::utf8Text() const {
  const long len = send(Sci::SCI_GETLENGTH);
  if (len == 0) return {};
  const char* p = static_cast<const char*>(sci_->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
  return std::string(p, static_cast<size_t>(len));
}

std::string ScriptEditor::text() const { return std::string(textView()); }

bool ScriptEditor::textChecked(std::string& out, int* badLine) const {
  const std::string_view text = textView();
  if (lossyLine_ >= 0) {
    if (badLine) *badLine = int(lossyLine_) + 1;
    out.clear();
    return false;
  }
  out.assign(text);
  return true;
}

int ScriptEditor::textLength() const {
  const int n = lineCount();
  if (n == 0) return 0;
  return int(send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(n - 1),
                  Sci::SC_LINECHARACTERINDEX_UTF32) +
             charCount(lineStartPos(n), send(Sci::SCI_GETLENGTH))) +
         2;
}

// The document's UTF-8 of text in the code page: runs of ASCII are copied as they are.
static void appendAsUtf8(std::string_view bytes, const klq::CodePage& cp, std::string& out) {
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const size_t run = asciiRunEnd(bytes, i);
    out.append(bytes.data() + i, run - i);
    for (i = run; i < n && (bytes[i] & 0x80); ++i) klq::appendUtf8(out, cp.toUnicode(static_cast<unsigned char>(bytes[i])));
  }
}

static std::string joinForDocument(const std::vector<std::string>& lines, const klq::CodePage& cp) {
  std::string utf8;
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  utf8.reserve(total + total / 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) utf8 += "\r\n";
    appendAsUtf8(lines[i], cp, utf8);
  }
  return utf8;
}

void ScriptEditor::loadLines(const std::vector<std::string>& lines) { loadUtf8(joinForDocument(lines, *codePage_)); }

void ScriptEditor::loadText(std::string_view bytes) {
  // Straight from the file's lines into the component, a piece at a time into room made
  // for the whole: no copy of the whole text is made on the way.
  const klq::CodePage& cp = *codePage_;
  unsigned char extra[256];  // UTF-8 bytes beyond one of each code page byte
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cp.toUnicode(static_cast<unsigned char>(b));
    extra[b] = u < 0x80 ? 0 : u < 0x800 ? 1 : u < 0x10000 ? 2 : 3;
  }
  size_t total = 0;
  klq::forEachLine(bytes, [&](std::string_view line) {
    total += line.size() + 2;
    for (unsigned char c : line)
      if (c & 0x80) total += extra[c];
  });
  constexpr size_t kPiece = 1 << 20;
  std::string piece;
  piece.reserve(kPiece + 4096);
  ownEdit([&] {
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    sci_->SendScintilla(Sci::SCI_SETTEXT, 0UL, "");
    send(Sci::SCI_ALLOCATE, static_cast<unsigned long>(total + 1));
    bool first = true;
    auto flush = [&] {
      sci_->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(piece.size()), piece.data());
      piece.clear();
    };
    klq::forEachLine(bytes, [&](std::string_view line) {
      if (!first) piece += "\r\n";
      first = false;
      if (piece.size() >= kPiece) flush();  // pieces end after a line break
      appendAsUtf8(line, cp, piece);
    });
    if (!piece.empty()) flush();
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    send(Sci::SCI_GOTOPOS, 0);
    send(Sci::SCI_SETFIRSTVISIBLELINE, 0);
    send(Sci::SCI_SETXOFFSET, 0);
    clearUndoHistory();  // as loadUtf8 does
  }, false);
}

void ScriptEditor::reloadText(std::string_view bytes) {
  // The document loadText would make, next to the one there is.
  std::string utf8;
  utf8.reserve(static_cast<size_t>(send(Sci::SCI_GETLENGTH)) + 64);
  bool first = true;
  klq::forEachLine(bytes, [&](std::string_view line) {
    if (!first) utf8 += "\r\n";
    first = false;
    appendAsUtf8(line, *codePage_, utf8);
  });
  const long length = send(Sci::SCI_GETLENGTH);
  const std::string_view now =
      length == 0 ? std::string_view()
                  : std::string_view(static_cast<const char*>(sci_->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER)),
                                     static_cast<size_t>(length));
  // The part that differs, from the start of a line to a line break.
  const size_t most = std::min(now.size(), utf8.size());
  size_t head = 0;
  constexpr size_t kBlock = 4096;
  while (head + kBlock <= most && std::memcmp(now.data() + head, utf8.data() + head, kBlock) == 0) head += kBlock;
  while (head < most && now[head] == utf8[head]) ++head;
  while (head > 0 && now[head - 1] != '\n' && now[head - 1] != '\r') --head;
  size_t tail = 0;
  const size_t room = most - head;  // the two ends do not overlap
  while (tail + kBlock <= room && std::memcmp(now.data() + now.size() - tail - kBlock,
                                              utf8.data() + utf8.size() - tail - kBlock, kBlock) == 0)
    tail += kBlock;
  while (tail < room && now[now.size() - 1 - tail] == utf8[utf8.size() - 1 - tail]) ++tail;
  auto startsAtBreak = [&](size_t at) {
    return now[at] == '\r' || (now[at] == '\n' && (at == 0 || now[at - 1] != '\r'));
  };
  while (tail > 0 && !startsAtBreak(now.size() - tail)) --tail;
  ownEdit([&] {
    // As a load: every mark and the colouring go, the lexer hears of the whole text.
    clearMarks();
    if (lexer_ && length > 0) lexer_->textChanging(0, length, false);
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    if (head + tail < std::max(now.size(), utf8.size())) {
      send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(head), static_cast<long>(now.size() - tail));
      sci_->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size() - tail - head),
                          utf8.data() + head);
    }
    send(Sci::SCI_CLEARDOCUMENTSTYLE);
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    send(Sci::SCI_GOTOPOS, 0);
    send(Sci::SCI_SETFIRSTVISIBLELINE, 0);
    send(Sci::SCI_SETXOFFSET, 0);
    clearUndoHistory();
    changePending_ = true;  // announced as a load is, even when nothing differed
  }, false);
}

void ScriptEditor::loadUtf8(const std::string& utf8) {
  ownEdit([&] {
    send(Sci::SCI_SETUNDOCOLLECTION, 0);
    sci_->SendScintilla(Sci::SCI_SETTEXT, 0UL, utf8.c_str());
    send(Sci::SCI_SETUNDOCOLLECTION, 1);
    send(Sci::SCI_GOTOPOS, 0);
    // A new document starts at its top, whatever the previous one showed (the caret alone
    // does not scroll a window that is not laid out yet).
    send(Sci::SCI_SETFIRSTVISIBLELINE, 0);
    send(Sci::SCI_SETXOFFSET, 0);
    clearUndoHistory();  // before the announcement: a loaded document is unchanged
  }, false);
}

void ScriptEditor::setText(std::string_view text) {
  const std::string utf8 = joinForDocument(klq::splitLines(text), *codePage_);
  ownEdit([&] { sci_->SendScintilla(Sci::SCI_SETTEXT, 0UL, utf8.c_str()); });
}

void ScriptEditor::clear() {
  ownEdit([&] { sci_->SendScintilla(Sci::SCI_CLEARALL); });
}

void ScriptEditor::insertLine(int number, std::string_view bytes) {
  ownEdit([&] { insertLineNow(number, bytes); });
}

void ScriptEditor::insertLineNow(int number, std::string_view bytes) {
  const int n = lineCount();
  number = std::clamp(number, 1, n + 1);
  std::string utf8 = toUtf8(bytes);
  long at;
  if (n == 0) {
    at = 0;  // the first line of an empty document needs no break
  } else if (number <= n) {
    at = lineStartPos(number);
    utf8 += "\r\n";
  } else {
    at = send(Sci::SCI_GETLENGTH);
    utf8.insert(0, "\r\n");
  }
  sci_->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(at), utf8.c_str());
}

void ScriptEditor::deleteLine(int number) {
  ownEdit([&] { deleteLineNow(number); });
}

void ScriptEditor::deleteLineNow(int number) {
  const int n = lineCount();
  if (number < 1 || number > n) return;
  long from, to;
  if (number < n) {
    from = lineStartPos(number);
    to = lineStartPos(number + 1);
  } else if (n > 1) {
    from = lineEndPos(n - 1);  // take the break before the last line with it
    to = send(Sci::SCI_GETLENGTH);
  } else {
    from = 0;
    to = send(Sci::SCI_GETLENGTH);
  }
  send(Sci::SCI_DELETERANGE, static_cast<unsigned long>(from), to - from);
}

void ScriptEditor::replaceLine(int number, std::string_view bytes) {
  if (number < 1 || number > lineCount()) return;
  const std::string utf8 = toUtf8(bytes);
  ownEdit([&] {
    send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(lineStartPos(number)), lineEndPos(number));
    sci_->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()), utf8.c_str());
  });
}

void ScriptEditor::replaceRange(int start, int end, std::string_view bytes) {
  replaceRangeUtf8(start, end, toUtf8(bytes));
}

void ScriptEditor::replaceRangeUtf8(int start, int end, std::string_view utf8) {
  const long from = docPos(start);
  const long to = docPos(std::max(start, end));
  const long token = nextToken_++;
  views_[token] = ViewState{send(Sci::SCI_GETANCHOR), send(Sci::SCI_GETCURRENTPOS),
                            send(Sci::SCI_GETFIRSTVISIBLELINE)};
  ownEdit([&] {
    // Undone last of the step, it tells when to put the view back.
    send(Sci::SCI_ADDUNDOACTION, static_cast<unsigned long>(token), 0);
    send(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    sci_->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()), utf8.data());
  });
}

void ScriptEditor::restoreView(long token) {
  auto it = views_.find(token);
  if (it == views_.end()) return;
  const long length = send(Sci::SCI_GETLENGTH);
  const ViewState v = it->second;
  send(Sci::SCI_SETSEL, static_cast<unsigned long>(std::clamp(v.anchor, 0L, length)),
       std::clamp(v.caret, 0L, length));
  send(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(v.topLine));
}

// --- positions --------------------------------------------------------------------------

long ScriptEditor::docPos(int position) const {
  const long length = send(Sci::SCI_GETLENGTH);
  const long index = std::max(0, position - 1);
  const long line = send(Sci::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(index),
                         Sci::SC_LINECHARACTERINDEX_UTF32);
  const long lineIndex = send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                              Sci::SC_LINECHARACTERINDEX_UTF32);
  const long start = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  const long delta = index - lineIndex;
  if (delta <= 0) return start;
  const long pos = send(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), delta);
  if (pos == 0 || pos > length) {
    // Past the end of the text (the last line's break counts but is not there).
    return std::min(length, std::max(end, start));
  }
  return pos;
}

int ScriptEditor::specPos(long p) const {
  const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(p));
  const long lineIndex = send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                              Sci::SC_LINECHARACTERINDEX_UTF32);
  const long start = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  return int(lineIndex + charCount(start, p)) + 1;
}

// The component counts one character at a time, which made every status refresh in a
// long line slow. A line whose characters are as many as its bytes needs no count; in
// others the characters are their lead bytes (the text is always whole UTF-8).
long ScriptEditor::charCount(long from, long to) const {
  if (to <= from) return 0;
  const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(from));
  if (line + 1 < send(Sci::SCI_GETLINECOUNT) &&
      to <= send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))) {
    const long bytes = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1)) -
                       send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long chars =
        send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line + 1), Sci::SC_LINECHARACTERINDEX_UTF32) -
        send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), Sci::SC_LINECHARACTERINDEX_UTF32);
    if (chars == bytes) return to - from;
  } else if (to > send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))) {
    // Over several lines (a search's selection to the end of a large script): the
    // component's character index of each end's line, and the characters within it.
    auto index = [this](long pos) {
      const long l = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
      return send(Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(l), Sci::SC_LINECHARACTERINDEX_UTF32) +
             charCount(send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(l)), pos);
    };
    return index(to) - index(from);
  }
  const auto* p = reinterpret_cast<const unsigned char*>(
      send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
  long n = 0;
  for (long i = 0; i < to - from; ++i) n += (p[i] & 0xC0) != 0x80;
  return n;
}

int ScriptEditor::selStart() const { return specPos(send(Sci::SCI_GETSELECTIONSTART)); }
int ScriptEditor::selEnd() const { return specPos(send(Sci::SCI_GETSELECTIONEND)); }
bool ScriptEditor::hasSelection() const {
  return send(Sci::SCI_GETSELECTIONSTART) != send(Sci::SCI_GETSELECTIONEND);
}

void ScriptEditor::setSelection(int start, int end) {
  const long a = docPos(start);
  const long b = docPos(std::max(start, end));
  send(Sci::SCI_SETSEL, static_cast<unsigned long>(a), b);
}

std::string ScriptEditor::selectedText() const {
  const long a = send(Sci::SCI_GETSELECTIONSTART);
  const long b = send(Sci::SCI_GETSELECTIONEND);
  if (b <= a) return {};
  const char* p = reinterpret_cast<const char*>(
      send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(a), b - a));
  return fromUtf8Lossy(std::string_view(p, static_cast<size_t>(b - a)));
}

int ScriptEditor::selectedLength() const {
  return int(charCount(send(Sci::SCI_GETSELECTIONSTART), send(Sci::SCI_GETSELECTIONEND)));
}

void ScriptEditor::replaceSelection(std::string_view bytes) { replaceSelectionUtf8(toUtf8(bytes)); }

void ScriptEditor::replaceSelectionUtf8(std::string_view utf8) {
  const std::string text(utf8);
  ownEdit([&] { sci_->SendScintilla(Sci::SCI_REPLACESEL, 0UL, text.c_str()); });
}

std::string ScriptEditor::rangeUtf8(int start, int end) const {
  const long a = docPos(start);
  const long b = docPos(std::max(start, end));
  if (b <= a) return {};
  const char* p = reinterpret_cast<const char*>(
      send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(a), b - a));
  return std::string(p, static_cast<size_t>(b - a));
}

std::string ScriptEditor::selectedUtf8() const {
  const long a = send(Sci::SCI_GETSELECTIONSTART);
  const long b = send(Sci::SCI_GETSELECTIONEND);
  if (b <= a) return {};
  const char* p = reinterpret_cast<const char*>(
      send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(a), b - a));
  return std::string(p, static_cast<size_t>(b - a));
}

void ScriptEditor::selectAll() { send(Sci::SCI_SELECTALL); }

int ScriptEditor::caretLine() const {
  return int(send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS)))) + 1;
}

int ScriptEditor::caretColumn() const {
  const long pos = send(Sci::SCI_GETCURRENTPOS);
  const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
  const long start = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long mainSel = send(Sci::SCI_GETMAINSELECTION);
  const long virt = send(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, static_cast<unsigned long>(mainSel));
  return int(charCount(start, pos) + virt) + 1;
}

void ScriptEditor::setCaret(int line, int column) {
  const int n = std::max(1, lineCount());
  line = std::clamp(line, 1, n);
  column = std::max(1, column);
  const long start = lineStartPos(line);
  const long end = lineEndPos(line);
  const long chars = charCount(start, end);
  long pos = end;
  long virt = 0;
  if (column - 1 <= chars)
    pos = column == 1 ? start : send(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), column - 1);
  else
    virt = column - 1 - chars;
  send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(pos));
  if (virt > 0) {
    send(Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, virt);
    send(Sci::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, virt);
  }
  send(Sci::SCI_CHOOSECARETX);
}

int ScriptEditor::topLine() const { return int(send(Sci::SCI_GETFIRSTVISIBLELINE)) + 1; }
void ScriptEditor::setTopLine(int line) {
  send(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max(0, line - 1)));
}
void ScriptEditor::ensureCaretVisible() { send(Sci::SCI_SCROLLCARET); }

ScriptEditor::View ScriptEditor::view() const {
  auto spot = [this](long pos) {
    const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    return Spot{int(line) + 1, int(charCount(lineStartPos(int(line) + 1), pos)) + 1};
  };
  return {spot(send(Sci::SCI_GETANCHOR)), spot(send(Sci::SCI_GETCURRENTPOS)), topLine()};
}

void ScriptEditor::setView(const View& view) {
  auto pos = [this](const Spot& spot) {
    const int line = std::clamp(spot.line, 1, std::max(1, lineCount()));
    const long start = lineStartPos(line);
    const long column = std::min<long>(std::max(0, spot.column - 1), charCount(start, lineEndPos(line)));
    return column == 0 ? start : send(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), column);
  };
  send(Sci::SCI_SETSEL, static_cast<unsigned long>(pos(view.anchor)), pos(view.caret));
  send(Sci::SCI_CHOOSECARETX);
  setTopLine(view.topLine);
}

void ScriptEditor::setLeftColumn(int column) {
  // The font is fixed-width: a column is as wide as a blank.
  const long blank = sci_->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, " ");
  send(Sci::SCI_SETXOFFSET, static_cast<unsigned long>(std::max(0L, (column - 1) * blank)));
}

QRect ScriptEditor::caretScreenRect() const {
  const long pos = send(Sci::SCI_GETCURRENTPOS);
  const int x = int(send(Sci::SCI_POINTXFROMPOSITION, 0UL, pos));
  const int y = int(send(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
  const int height = int(send(Sci::SCI_TEXTHEIGHT, 0UL));
  return QRect(sci_->viewport()->mapToGlobal(QPoint(x, y)), QSize(1, height));
}

// --- undo -------------------------------------------------------------------------------

bool ScriptEditor::canUndo() const { return send(Sci::SCI_CANUNDO) != 0; }
bool ScriptEditor::canRedo() const { return send(Sci::SCI_CANREDO) != 0; }
void ScriptEditor::undo() {
  ownEdit([&] { send(Sci::SCI_UNDO); }, false);
}
void ScriptEditor::redo() {
  ownEdit([&] { send(Sci::SCI_REDO); }, false);
}
void ScriptEditor::clearUndoHistory() {
  send(Sci::SCI_EMPTYUNDOBUFFER);
  undoCount_ = redoCount_ = 0;
  run_ = Run::None;
  views_.clear();
  pendingRestore_ = 0;
  emit undoStateChanged();
}
void ScriptEditor::beginCompoundEdit() {
  if (compoundDepth_++ == 0 && ownEditDepth_ == 0) {
    stepCounted_ = false;
    send(Sci::SCI_BEGINUNDOACTION);
  }
}
void ScriptEditor::endCompoundEdit() {
  if (compoundDepth_ > 0 && --compoundDepth_ == 0 && ownEditDepth_ == 0) {
    send(Sci::SCI_ENDUNDOACTION);
    announceChanges();
  }
}

void ScriptEditor::onModified(int position, int type, const char*, int length, int, int, int, int, int token,
                              int) {
  if (type & Sci::SC_MOD_CONTAINER) {
    if (type & Sci::SC_PERFORMED_UNDO) {
      pendingRestore_ = token;
      if (ownEditDepth_ == 0) queueAnnouncement();
    }
    return;
  }
  if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE))) return;
  if (marked_) {
    // A changed line loses its marks (inserted text would otherwise take the mark of
    // the text before it).
    const long first = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long last = (type & Sci::SC_MOD_BEFOREDELETE)
                          ? send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position + length))
                          : first;
    const long from = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
    const long to = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
    for (int indicator : {kErrorIndicator, kWarningIndicator}) {
      send(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
      send(Sci::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(from), to - from);
    }
  }
  if (lexer_) lexer_->textChanging(position, length, (type & Sci::SC_MOD_BEFOREINSERT) != 0);
  if (pageLines_ > 0) textChangingFrom(send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
  changePending_ = true;
  if (type & Sci::SC_PERFORMED_UNDO) {
    if (run_ != Run::Undo) {
      run_ = Run::Undo;
      undoCount_ = std::max(0, undoCount_ - 1);
      ++redoCount_;
    }
  } else if (type & Sci::SC_PERFORMED_REDO) {
    if (run_ != Run::Redo) {
      run_ = Run::Redo;
      redoCount_ = std::max(0, redoCount_ - 1);
      ++undoCount_;
    }
  } else if (ownEditDepth_ > 0 || compoundDepth_ > 0) {
    if (!stepCounted_) {
      stepCounted_ = true;
      run_ = Run::None;
      ++undoCount_;
      redoCount_ = 0;
    }
  } else if (run_ != Run::Typing) {
    run_ = Run::Typing;
    ++undoCount_;
    redoCount_ = 0;
  }
  if (ownEditDepth_ == 0 && compoundDepth_ == 0) queueAnnouncement();
}

// --- marks ------------------------------------------------------------------------------

void ScriptEditor::setMarks(const std::vector<Mark>& marks) {
  clearMarks();
  const int lines = lineCount();
  int line = 0;
  long lineStart = 0, lineEnd = 0, pos = 0;
  int column = 1;
  int current = -1;
  for (const Mark& m : marks) {
    if (m.line < 1 || m.line > lines || m.column < 1 || m.length < 1) continue;
    if (m.line != line || m.column < column) {
      line = m.line;
      lineStart = pos = lineStartPos(line);
      lineEnd = lineEndPos(line);
      column = 1;
    }
    // Characters may take several bytes: walk on from the last mark of the line.
    if (m.column > column) pos = send(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(pos), m.column - column);
    column = m.column;
    if (pos >= lineEnd || (m.column > 1 && pos <= lineStart)) continue;  // past the line
    long end = send(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(pos), m.length);
    if (end <= pos || end > lineEnd) end = lineEnd;  // 0: past the document's end
    const int indicator = m.kind == MarkKind::Error ? kErrorIndicator : kWarningIndicator;
    if (indicator != current) {
      send(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
      current = indicator;
    }
    send(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(pos), end - pos);
    marked_ = true;
  }
}

void ScriptEditor::clearMarks() {
  if (!marked_) return;
  const long length = send(Sci::SCI_GETLENGTH);
  for (int indicator : {kErrorIndicator, kWarningIndicator}) {
    send(Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(indicator));
    send(Sci::SCI_INDICATORCLEARRANGE, 0, length);
  }
  marked_ = false;
}

bool ScriptEditor::hasMark(MarkKind kind, int line, int column) const {
  if (line < 1 || line > lineCount() || column < 1) return false;
  const long start = lineStartPos(line);
  const long pos = column == 1 ? start : send(Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), column - 1);
  if (pos >= lineEndPos(line)) return false;
  const int indicator = kind == MarkKind::Error ? kErrorIndicator : kWarningIndicator;
  return send(Sci::SCI_INDICATORVALUEAT, static_cast<unsigned long>(indicator), pos) != 0;
}

// --- clipboard --------------------------------------------------------------------------

void ScriptEditor::cut() {
  ownEdit([&] { sci_->cut(); });
}
void ScriptEditor::copy() { sci_->copy(); }
void ScriptEditor::paste() {
  ownEdit([&] { sci_->paste(); });
}
bool ScriptEditor::canPaste() const {
  return send(Sci::SCI_CANPASTE) != 0 && !QApplication::clipboard()->text().isEmpty();
}
void ScriptEditor::deleteSelection() {
  ownEdit([&] { send(Sci::SCI_CLEAR); });
}

// --- view -------------------------------------------------------------------------------

void ScriptEditor::setHighlighter(KlqLexer* lexer) {
  // The editor's own font is the one shown: the component ignores its font while a
  // lexer is set, so the lexer takes it as its base font.
  lexer_ = lexer;
  if (lexer_) {
    lexer_->setCodePage(*codePage_);
    lexer_->setBaseFont(font());
    lexer_->setBasePaper(paper_);
    sci_->setLexer(lexer_);
  } else {
    sci_->setLexer(nullptr);
    sci_->setFont(font());
    sci_->setPaper(paper_);
    sci_->setColor(QColor(Qt::black));
  }
  sci_->setTabWidth(1);
  // Setting a lexer resets them.
  useIdentifierWordChars(sci_);
}

void ScriptEditor::setPaperColour(const QColor& colour) {
  paper_ = colour;
  if (lexer_)
    lexer_->setBasePaper(colour);
  else
    sci_->setPaper(colour);
}

void ScriptEditor::setSelectionColours(const QColor& foreground, const QColor& background) {
  selectionForeground_ = foreground;
  selectionBackground_ = background;
  sci_->setSelectionForegroundColor(foreground);
  sci_->setSelectionBackgroundColor(background);
}

void ScriptEditor::setRightEdgeColour(const QColor& colour) {
  rightEdge_ = colour;
  sci_->setEdgeColor(colour);
}

void ScriptEditor::setReadOnly(bool readOnly) { sci_->setReadOnly(readOnly); }

void ScriptEditor::setGutterShown(bool shown) { gutter_->setVisible(shown); }
bool ScriptEditor::gutterShown() const { return !gutter_->isHidden(); }

void ScriptEditor::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  if (lexer_)
    lexer_->setBaseFont(font());
  else
    sci_->setFont(font());
}

void ScriptEditor::setSelectionMode(int mode) {
  static const unsigned long modes[] = {Sci::SC_SEL_STREAM, Sci::SC_SEL_RECTANGLE, Sci::SC_SEL_LINES};
  send(Sci::SCI_SETSELECTIONMODE, modes[std::clamp(mode, 0, 2)]);
}

void ScriptEditor::goToMatchingBracket() {
  long pos = send(Sci::SCI_GETCURRENTPOS);
  long match = send(Sci::SCI_BRACEMATCH, static_cast<unsigned long>(pos), 0);
  if (match < 0 && pos > 0) match = send(Sci::SCI_BRACEMATCH, static_cast<unsigned long>(pos - 1), 0);
  if (match >= 0) send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(match));
}

int ScriptEditor::gutterDigits() const {
  int n = std::max(1, int(send(Sci::SCI_GETLINECOUNT)));
  int digits = 0;
  for (; n > 0; n /= 10) ++digits;
  return std::max(2, digits);
}

QString ScriptEditor::gutterText(int line) const {
  return QStringLiteral("%1").arg(line, gutterDigits(), 10, QLatin1Char('0'));
}

bool ScriptEditor::runBoundKey(const QKeySequence& key) {
  if (key.isEmpty()) return false;
  QsciCommand* command = sci_->standardCommands()->boundTo(key[0].toCombined());
  if (!command) return false;
  command->execute();
  return true;
}

namespace {
// A key held with Ctrl or Alt is a command, never text: ";", "." or "!" typed that way
// would put KLQ's own command characters into the script. It belongs to the window
// (menus, shortcuts) unless the text component binds it. AltGr characters come without
// either modifier (X reports AltGr as a level shift of its own) and are typed.
bool isCommandKey(const QKeyEvent* k) {
  return (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !k->text().isEmpty() &&
         k->text().at(0).isPrint();
}
}  // namespace

// ---- pop-up lists -------------------------------------------------------------------------

QRect ScriptEditor::caretRect() const {
  const long pos = send(Sci::SCI_GETCURRENTPOS);
  const int x = int(send(Sci::SCI_POINTXFROMPOSITION, 0, pos));
  const int y = int(send(Sci::SCI_POINTYFROMPOSITION, 0, pos));
  const int height = int(send(Sci::SCI_TEXTHEIGHT, 0UL));
  const QPoint origin = sci_->viewport()->mapTo(this, QPoint(x, y));
  return QRect(origin, QSize(1, std::max(1, height)));
}

std::string ScriptEditor::textBeforeCaret() const {
  const std::string text = line(caretLine());
  const std::size_t column = static_cast<std::size_t>(std::max(0, caretColumn() - 1));
  return text.substr(0, std::min(column, text.size()));
}

// A character typed in a long line, or one deleted by Backspace or Delete. The
// component places the caret, which lays the whole line out, before the change is
// coloured, and lays it out again when it paints the new colours; here the change is
// coloured before the caret is placed, so a key lays the line out once. Anything but a
// plain key at a plain caret inside a coloured line goes the component's way.
bool ScriptEditor::editInLongLine(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers();
  if (!lexer_ || (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  enum class Edit { Type, Back, Forward } edit;
  const QString text = key->text();
  if (key->key() == Qt::Key_Backspace) {
    edit = Edit::Back;  // with or without Shift
  } else if (key->key() == Qt::Key_Delete && !(mods & Qt::ShiftModifier)) {
    edit = Edit::Forward;  // Shift+Delete cuts
  } else if (text.size() == 1 && text[0].isPrint()) {
    edit = Edit::Type;
  } else {
    return false;
  }
  if (send(Sci::SCI_GETREADONLY) || send(Sci::SCI_GETOVERTYPE) || send(Sci::SCI_AUTOCACTIVE) ||
      send(Sci::SCI_GETBACKSPACEUNINDENTS) || send(Sci::SCI_GETSELECTIONS) != 1 || hasSelection() ||
      send(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL) != 0)
    return false;
  const long pos = send(Sci::SCI_GETCURRENTPOS);
  const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
  const long start = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  const long next = line + 1 < send(Sci::SCI_GETLINECOUNT)
                        ? send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                        : send(Sci::SCI_GETLENGTH);
  const long styledTo = send(Sci::SCI_GETENDSTYLED);
  if (end - start < KlqLexer::kLongLine || styledTo < next) return false;
  // Deleting across the line's start or end joins lines: the component's way.
  if ((edit == Edit::Back && pos <= start) || (edit == Edit::Forward && pos >= end)) return false;

  long at = pos, removed = 0;
  QByteArray bytes;
  if (edit == Edit::Type) {
    bytes = text.toUtf8();
    sci_->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(pos), bytes.constData());
  } else {
    if (edit == Edit::Back) at = send(Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(pos));
    removed = (edit == Edit::Back ? pos : send(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(pos))) - at;
    send(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at), removed);
  }
  lexer_->colourLine(line);
  // Coloured as far as before.
  send(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(styledTo + bytes.size() - removed));
  send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at + bytes.size()));
  send(Sci::SCI_CHOOSECARETX);
  if (edit == Edit::Type) emit sci_->SCN_CHARADDED(text[0].unicode());
  return true;
}

bool ScriptEditor::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // The component claims every key it binds; a key the window takes wins instead.
      auto* k = static_cast<QKeyEvent*>(event);
      if (watched == sci_ && windowKeys_ && k->key() &&
          windowKeys_(QKeySequence(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier,
                                                   Qt::Key(k->key())))))
        return true;
      break;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      emit keyDown(k->key(), k->modifiers(), k->text());
      if (watched == sci_ && popupKeyFilter_ && popupKeyFilter_(k)) return true;
      if (watched == sci_ && keyHook_ && keyHook_(k->key(), k->modifiers())) return true;
      if (watched == sci_ && isCommandKey(k) &&
          !sci_->standardCommands()->boundTo(
              QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key())).toCombined())) {
        k->ignore();  // on to the window
        return true;
      }
      if (watched == sci_ && editInLongLine(k)) return true;
      break;
    }
    case QEvent::KeyRelease:
      if (watched == sci_ && ownEditDepth_ == 0 && compoundDepth_ == 0) announceChanges();
      emit keyUp(static_cast<QKeyEvent*>(event)->key());
      break;
    case QEvent::MouseButtonPress:
      if (watched == sci_->viewport()) emit mouseDown();
      break;
    case QEvent::MouseButtonRelease:
      if (watched == sci_->viewport()) emit mouseUp();
      break;
    case QEvent::FocusIn:
      if (watched == sci_) emit focusIn();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace klq::ui
