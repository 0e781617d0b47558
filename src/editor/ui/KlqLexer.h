#pragma once
// Colours the script editor with the KLQ tokenizer. The editor asks for the lines it
// is about to paint; each is tokenized and styled with one call. A long line keeps
// marks of where its scan stood every so often, so that after an edit it is read again
// only from the last mark before the edit to the first one after it where the scan
// stands as it stood before.
#include "editor/KlqTokenizer.h"
#include "editor/LineScanMarks.h"

#include <Qsci/qscilexercustom.h>

#include <QFont>

#include <string>
#include <vector>

namespace klq {
class CodePage;
}

namespace klq::ui {

class KlqLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  // Lines from this length on keep marks of their scan; shorter ones are read again whole.
  static constexpr long kLongLine = 16 * 1024;
  // Lines above the screen that a request to colour may leave uncoloured until shown.
  static constexpr long kSkipLines = 4096;

  // Style 0 is plain text; style 1 + i paints attribute i of the tokenizer's sorted list.
  explicit KlqLexer(QObject* parent = nullptr);

  TSynKLQSyn& tokenizer() { return syn_; }
  void setCodePage(const klq::CodePage& page);
  void setBaseFont(const QFont& font);
  // The background of text whose attribute has no background of its own.
  void setBasePaper(const QColor& paper);
  // Re-reads the tokenizer's attributes (after colours were loaded or edited).
  void refreshStyles();

  const char* language() const override { return TSynKLQSyn::GetLanguageName(); }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;
  void setEditor(QsciScintilla* editor) override;
  void styleText(int start, int end) override;
  // The editor reports every change before it is made (the component is not asked for
  // its reports of made changes): `length` bytes inserted or deleted at `position`. An
  // insertion may hold line breaks: a line split so is found out when it is coloured.
  void textChanging(long position, long length, bool insert);
  // Colours one line at once, from the range it was last coloured with.
  void colourLine(long line);
  // The style used for a token kind (0 for none).
  int styleOf(TtkTokenKind kind) const;

 private:
  const TSynHighlighterAttributes* attributeOf(int style) const;
  // `charLength`: the UTF-8 length of each character, nullptr when all are one byte.
  static void splitLongRuns(char* styles, const unsigned char* charLength, size_t bytes);
  void colourOneLine(long line);

  TSynKLQSyn syn_;
  const klq::CodePage* codePage_;
  QFont baseFont_;
  QColor basePaper_ = Qt::white;
  std::string lineBytes_;
  std::vector<unsigned char> charLength_;  // UTF-8 length of each code page byte
  std::string styles_;
  klq::LineScanMarks marks_;  // of the last long line coloured
  long changes_ = 0;          // changes of the text, code page or editor so far
  // The lines on screen last coloured without the lines above them.
  struct Skipped {
    long first = -1, last = -1, changes = -1;
  } skipped_;
  int kindStyle_[kTokenKindCount];
};

// Qt colour of a stored colour (blue-green-red); invalid for "no colour".
QColor toQColor(std::uint32_t stored);

}  // namespace klq::ui
