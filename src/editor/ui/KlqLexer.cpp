#include "editor/ui/KlqLexer.h"

#include "editor/CodePage.h"

#include <Qsci/qsciscintilla.h>

namespace klq::ui {

using Sci = QsciScintillaBase;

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
}

void KlqLexer::setBaseFont(const QFont& font) {
  baseFont_ = font;
  refreshStyles();
}

const TSynHighlighterAttributes* KlqLexer::attributeOf(int style) const {
  if (style < 1 || style > syn_.GetAttribCount()) return nullptr;
  return &syn_.GetAttribute(style - 1);
}

int KlqLexer::styleOf(TtkTokenKind kind) const {
  return kind >= 0 && kind < kTokenKindCount ? kindStyle_[kind] : 0;
}

QString KlqLexer::description(int style) const {
  if (style == 0) return QStringLiteral("Default");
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
  return c.isValid() ? c : QsciLexerCustom::defaultPaper(style);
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
    setColor(defaultColor(style), style);
    setPaper(defaultPaper(style), style);
    setFont(defaultFont(style), style);
  }
  setDefaultFont(baseFont_);
  setDefaultColor(Qt::black);
}

void KlqLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed || end <= start) return;
  const long firstLine = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
  const long lastLine = ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
  syn_.ResetRange();
  for (long line = firstLine; line <= lastLine; ++line) {
    const long from = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long textEnd = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const long to = line + 1 < ed->SendScintilla(Sci::SCI_GETLINECOUNT)
                        ? ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1))
                        : textEnd;
    const long len = to - from;
    if (len <= 0) continue;
    const char* p = reinterpret_cast<const char*>(
        ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), len));
    const std::string_view utf8(p, static_cast<size_t>(textEnd - from));

    // The line in the code page, one byte per character, with each character's UTF-8
    // length kept so the styles land on the right bytes. Characters the page cannot
    // hold scan as "?".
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

    styles_.assign(static_cast<size_t>(len), char(0));
    syn_.SetLine(lineBytes_, int(line) + 1);
    size_t out = 0;
    int consumed = 0;
    while (!syn_.GetEol()) {
      const int style = styleOf(syn_.GetTokenID());
      const int tokenEnd = syn_.GetTokenPos() + syn_.GetTokenLen();
      for (; consumed < tokenEnd; ++consumed)
        for (unsigned k = 0; k < charLength_[size_t(consumed)]; ++k) styles_[out++] = char(style);
      syn_.Next();
    }
    startStyling(int(from));
    ed->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(len), styles_.data());
  }
}

}  // namespace klq::ui
