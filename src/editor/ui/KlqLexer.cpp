#include "editor/ui/KlqLexer.h"

#include "editor/CodePage.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace klq::ui {

using Sci = QsciScintillaBase;

namespace {
// The component measures text in pieces between style changes and keeps the widths of
// pieces shorter than 30 bytes in a cache; longer pieces are measured again whenever
// their line is laid out, which makes every key in a very long line slow. Runs of one
// style are therefore cut into pieces of at most this many bytes that alternate between
// the style and a twin that paints exactly alike. Cuts count from the start of each
// run, so an edit changes the pieces of its own run only.
constexpr size_t kMaxPieceBytes = 29;
constexpr int kTwinOffset = 64;
}  // namespace

QColor toQColor(std::uint32_t c) {
  if (c > 0xFFFFFF) return {};
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

KlqLexer::KlqLexer(QObject* parent)
    : QsciLexerCustom(parent), codePage_(&klq::CodePage::standard()) {
  baseFont_ = QFont(QStringLiteral("Courier"));
  baseFont_.setStyleHint(QFont::Monospace);
  baseFont_.setPixelSize(15);
  syn_.SetDefaultFilter(TSynKLQSyn::kWindowFilter);
  // Kind -> style: the position of the kind's attribute (colouring table) in the sorted
  // list, plus one.
  for (int& s : kindStyle_) s = 0;
  for (const ColouringRow& row : colouringTable())
    for (int i = 0; i < syn_.GetAttribCount(); ++i)
      if (row.attribute && syn_.GetAttribute(i).Name == row.attribute) kindStyle_[row.kind] = i + 1;
  refreshStyles();
}

void KlqLexer::setCodePage(const klq::CodePage& page) {
  codePage_ = &page;
  syn_.SetCodePage(&page);
  marks_.forget();
  ++changes_;
}

void KlqLexer::setEditor(QsciScintilla* editor) {
  marks_.forget();
  ++changes_;
  QsciLexerCustom::setEditor(editor);
}

void KlqLexer::setBaseFont(const QFont& font) {
  baseFont_ = font;
  refreshStyles();
}

void KlqLexer::setBasePaper(const QColor& paper) {
  basePaper_ = paper;
  refreshStyles();
}

const TSynHighlighterAttributes* KlqLexer::attributeOf(int style) const {
  if (style > kTwinOffset) style -= kTwinOffset;
  if (style < 1 || style > syn_.GetAttribCount()) return nullptr;
  return &syn_.GetAttribute(style - 1);
}

int KlqLexer::styleOf(TtkTokenKind kind) const {
  return kind >= 0 && kind < kTokenKindCount ? kindStyle_[kind] : 0;
}

void KlqLexer::splitLongRuns(char* styles, const unsigned char* charLength, size_t bytes) {
  size_t at = 0, runBytes = 0;
  char base = bytes ? styles[0] : 0;
  bool twin = false;
  for (size_t i = 0; at < bytes; ++i) {
    const unsigned len = charLength ? charLength[i] : 1;
    if (at + len > bytes) break;
    if (styles[at] != base) {
      base = styles[at];
      runBytes = 0;
      twin = false;
    } else if (runBytes + len > kMaxPieceBytes) {
      runBytes = 0;
      twin = !twin;
    }
    if (twin)
      for (unsigned k = 0; k < len; ++k) styles[at + k] = char(base + kTwinOffset);
    runBytes += len;
    at += len;
  }
}

QString KlqLexer::description(int style) const {
  if (style == 0 || style == kTwinOffset) return QStringLiteral("Default");
  const auto* a = attributeOf(style);
  return a ? QString::fromStdString(a->Name) : QString();
}

QColor KlqLexer::defaultColor(int style) const {
  const auto* a = attributeOf(style);
  const QColor c = a ? toQColor(a->Foreground) : QColor();
  return c.isValid() ? c : QColor(Qt::black);
}

QColor KlqLexer::defaultPaper(int style) const {
  const auto* a = attributeOf(style);
  const QColor c = a ? toQColor(a->Background) : QColor();
  return c.isValid() ? c : basePaper_;
}

QFont KlqLexer::defaultFont(int style) const {
  QFont f = baseFont_;
  if (const auto* a = attributeOf(style)) {
    f.setBold(a->Style & fsBold);
    f.setItalic(a->Style & fsItalic);
    f.setUnderline(a->Style & fsUnderline);
    f.setStrikeOut(a->Style & fsStrikeOut);
  }
  return f;
}

void KlqLexer::refreshStyles() {
  for (int style = 0; style <= syn_.GetAttribCount(); ++style) {
    for (int s : {style, style + kTwinOffset}) {
      setColor(defaultColor(s), s);
      setPaper(defaultPaper(s), s);
      setFont(defaultFont(s), s);
    }
  }
  setDefaultFont(baseFont_);
  setDefaultColor(Qt::black);
  setDefaultPaper(basePaper_);
}

void KlqLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed || end <= start) return;
  const long firstLine = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  const long lastLine = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
  // No scan state crosses a line break, so each line can be coloured on its own. The
  // component asks for every line from the first one not coloured to the last one it
  // shows: after a jump or a change far above the screen (a search's find near the end,
  // a save that changed the header) that was the whole script. Then only the lines on
  // screen are coloured, and the component is told that colouring still stops where it
  // did, so the lines skipped are coloured when they are shown.
  const long shownFirst =
      ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
  const bool skip = lastLine >= shownFirst && shownFirst - firstLine > kSkipLines;
  // The component asks again at every paint while lines above stay uncoloured; lines
  // coloured so and not changed since are not read again (a long line would be).
  const bool colouredStill = skip && changes_ == skipped_.changes && shownFirst >= skipped_.first &&
                             lastLine <= skipped_.last;
  if (!colouredStill) {
    syn_.ResetRange();
    for (long line = skip ? shownFirst : firstLine; line <= lastLine; ++line) colourOneLine(line);
  }
  if (skip) {
    if (!colouredStill) skipped_ = {shownFirst, lastLine, changes_};
    startStyling(int(ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine))));
  }
}

void KlqLexer::colourLine(long line) {
  if (!editor()) return;
  syn_.SetRange(line == marks_.line() ? marks_.startRange() : rsUnknown);
  colourOneLine(line);
}

void KlqLexer::textChanging(long position, long length, bool insert) {
  ++changes_;
  QsciScintilla* ed = editor();
  if (marks_.line() < 0 || !ed) return;
  const long lineEnd = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(marks_.line()));
  const bool joinsLines =
      !insert && ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)) !=
                     ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position + length));
  marks_.textChanging(position, length, insert, lineEnd, joinsLines);
}

void KlqLexer::colourOneLine(long line) {
  QsciScintilla* ed = editor();
  const long from = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long textEnd = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  const long to = line + 1 < ed->SendScintilla(Sci::SCI_GETLINECOUNT)
                      ? ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                      : textEnd;
  if (to - from <= 0) return;
  const TRangeState startRange = syn_.range();
  const bool longLine = textEnd - from >= kLongLine;

  // Where the scan begins: the line's start, or (in a long line) the last mark well
  // before a change.
  LineScanMarks::Start begin{from, {0, startRange, tkNull}};
  if (longLine) begin = marks_.begin(line, from, startRange);
  else if (line == marks_.line()) marks_.forget();
  const long segStart = begin.pos;

  // The characters from there on in the code page, one byte each. A line of plain ASCII
  // is read where it lies; otherwise each character's UTF-8 length is kept so the styles
  // land on the right bytes, and characters the page cannot hold scan as "?".
  const long segLength = to - segStart;
  const char* p = reinterpret_cast<const char*>(
      ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(segStart), segLength));
  const std::string_view utf8(p, static_cast<size_t>(textEnd - segStart));
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
  std::string_view chars = utf8;
  if (!ascii) {
    lineBytes_.clear();
    charLength_.clear();
    for (size_t i = 0; i < utf8.size();) {
      const unsigned char c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        lineBytes_ += char(c);
        charLength_.push_back(1);
        ++i;
        continue;
      }
      const size_t at = i;
      klq::decodeUtf8(utf8, i);
      std::string one;
      lineBytes_ += codePage_->fromUtf8(utf8.substr(at, i - at), one) ? one[0] : '?';
      charLength_.push_back(static_cast<unsigned char>(i - at));
    }
    chars = lineBytes_;
  }

  styles_.assign(static_cast<size_t>(segLength), char(0));
  syn_.ResumeLine(chars, int(line) + 1, begin.state);
  long resyncAt = -1;
  TSynKLQSyn::ScanState before = begin.state;
  size_t out = 0;
  int consumed = begin.state.run;
  int previousStyle = -1;
  while (!syn_.GetEol()) {
    const int style = styleOf(syn_.GetTokenID());
    // Where a style run starts past the change and the scan stands as it stood before,
    // the rest of the line is coloured as it was.
    if (style != previousStyle && longLine && marks_.runStarts(segStart + long(out), before, char(style))) {
      resyncAt = segStart + long(out);
      marks_.resynced(consumed);
      break;
    }
    previousStyle = style;
    const int tokenEnd = syn_.GetTokenPos() + syn_.GetTokenLen();
    if (ascii) {
      std::fill_n(styles_.begin() + long(out), tokenEnd - consumed, char(style));
      out += size_t(tokenEnd - consumed);
      consumed = tokenEnd;
    } else {
      for (; consumed < tokenEnd; ++consumed)
        for (unsigned k = 0; k < charLength_[size_t(consumed - begin.state.run)]; ++k) styles_[out++] = char(style);
    }
    before = syn_.state();
    syn_.Next();
  }

  const long styled = resyncAt >= 0 ? resyncAt - segStart : segLength;
  splitLongRuns(styles_.data(), ascii ? nullptr : charLength_.data(),
                size_t(resyncAt >= 0 ? styled : textEnd - segStart));
  startStyling(int(segStart));
  ed->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(styled), styles_.data());
  if (resyncAt >= 0) startStyling(int(to));  // the rest is coloured as it was

  if (!longLine) return;
  if (resyncAt >= 0) syn_.SetRange(marks_.endRange());  // the range the line ended in before
  else marks_.finished(syn_.range());
}

}  // namespace klq::ui
