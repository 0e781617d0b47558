#include "editor/KlqFile.h"

#include "editor/CodePage.h"
#include "editor/ScriptInformation.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>

namespace klq {

namespace {
constexpr std::size_t kPiece = std::size_t(1) << 16;

// Characters that the form leaves as they are, in one table so a run costs one load each.
struct PlainTable {
  bool plain[256];
  constexpr PlainTable() : plain() {
    for (int c = 0; c < 256; ++c) plain[c] = c != ' ' && c != '\r' && c != '\t' && c != '\n' && c != 0;
  }
};
constexpr PlainTable kPlain;
inline bool isPlain(char c) { return kPlain.plain[static_cast<unsigned char>(c)]; }
}  // namespace

KlqFormWriter::KlqFormWriter(Emit emit) : emit_(std::move(emit)) { buffer_.reserve(kPiece + 64); }

void KlqFormWriter::flush() {
  if (buffer_.empty()) return;
  emit_(buffer_);
  buffer_.clear();
}

void KlqFormWriter::feed(std::string_view text) {
  if (ended_) return;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    // A run of ordinary characters goes out whole.
    const char* q = p;
    while (q < end && isPlain(*q)) ++q;
    if (q > p) {
      if (heldLf_) {
        buffer_ += '\n';
        heldLf_ = false;
      }
      if (spaces_) buffer_.append(spaces_, ' ');
      spaces_ = 0;
      buffer_.append(p, static_cast<std::size_t>(q - p));
      any_ = true;
      fed_ += static_cast<std::size_t>(q - p);
      p = q;
      if (buffer_.size() >= kPiece) flush();
      continue;
    }
    const char c = *p++;
    if (c == '\0') {
      ended_ = true;
      return;
    }
    ++fed_;
    any_ = true;
    if (c == '\n') {
      lineFeed();
    } else {
      ++spaces_;  // a space, or a CR or tab that becomes one
    }
  }
}

void KlqFormWriter::lineFeed() {
  if (heldLf_) buffer_ += '\n';
  // Before a line feed a run of two or more spaces shrinks to one.
  if (spaces_) buffer_ += ' ';
  spaces_ = 0;
  heldLf_ = true;
  if (buffer_.size() >= kPiece) flush();
}

void KlqFormWriter::feedFileBytes(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end && !ended_) {
    if (afterCr_ && *p == '\n') {
      ++p;  // the LF of a CR LF split between two pieces
      afterCr_ = false;
      continue;
    }
    afterCr_ = false;
    const char* q = p;
    while (q < end && *q != '\r' && *q != '\n') ++q;
    if (q > p) {
      feed(std::string_view(p, static_cast<std::size_t>(q - p)));
      lineOpen_ = true;
    }
    if (q == end) break;
    // The CR LF that ends the line: the CR is a space, then the line feed.
    if (!ended_) {
      ++spaces_;
      any_ = true;
      fed_ += 2;
      lineFeed();
    }
    lineOpen_ = false;
    if (*q == '\r') {
      if (q + 1 < end && q[1] == '\n') ++q;
      else if (q + 1 == end) afterCr_ = true;
    }
    p = q + 1;
  }
}

void KlqFormWriter::finish() {
  if (lineOpen_ && !ended_) {
    ++spaces_;
    any_ = true;
    lineFeed();
  }
  lineOpen_ = false;
  afterCr_ = false;
  if (any_) {
    if (heldLf_ && spaces_ == 0) {
      buffer_ += '\r';  // a final LF becomes CR
    } else {
      if (heldLf_) buffer_ += '\n';
      buffer_.append(spaces_, ' ');
      buffer_ += '\r';
    }
  }
  heldLf_ = false;
  spaces_ = 0;
  any_ = false;
  flush();
}

std::string ConvertToKlqText(std::string_view text, const ConvertProgress& progress) {
  std::string out;
  ConvertToKlqText(text, out, progress);
  return out;
}

void ConvertToKlqText(std::string_view text, std::string& out, const ConvertProgress& progress) {
  if (progress) {
    progress(1, 0);
    progress(2, 0);
  }
  out.clear();
  out.reserve(text.size() + 1);
  KlqFormWriter writer([&out](std::string_view bytes) { out.append(bytes); });
  // One pass does the work of the rewriting steps, in pieces so that progress shows.
  constexpr std::size_t kReportEvery = std::size_t(1) << 20;
  for (std::size_t at = 0; at < text.size(); at += kReportEvery) {
    writer.feed(text.substr(at, kReportEvery));
    if (progress && at + kReportEvery < text.size()) progress(3, at + kReportEvery);
  }
  if (progress) progress(3, text.size());
  writer.finish();
}

std::string fileBytesToKlqText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16 + 2);
  KlqFormWriter writer([&out](std::string_view piece) { out.append(piece); });
  writer.feedFileBytes(bytes);
  writer.finish();
  return out;
}

std::optional<std::string> readScriptFile(const std::string& path, std::string* error, std::size_t spare) {
  std::optional<std::string> bytes = readFile(path, error, kDocumentFileLimit, spare);
  if (bytes && bytes->find('\0') != std::string::npos) {
    if (error) *error = kHoldsZeroBytes;
    return std::nullopt;
  }
  return bytes;
}

std::string toTextForm(const std::vector<std::string>& lines) { return joinLinesCrLf(lines); }

static bool hasExtension(std::string_view path, std::string_view ext) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.size() >= ext.size() && equalsIgnoreCase(name.substr(name.size() - ext.size()), ext);
}

bool isTextFormPath(std::string_view path) { return hasExtension(path, ".txt"); }
bool isLibraryItemPath(std::string_view path) { return hasExtension(path, ".klql"); }

int findHeaderLine(const std::vector<std::string>& lines, std::string_view key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const size_t eq = l.find('=');
    if (eq != std::string::npos && eq == key.size() &&
        equalsIgnoreCase(std::string_view(l).substr(0, eq), key))
      return static_cast<int>(i);
  }
  return -1;
}

std::string headerValue(const std::vector<std::string>& lines, std::string_view key) {
  const int i = findHeaderLine(lines, key);
  if (i < 0) return {};
  return lines[static_cast<size_t>(i)].substr(key.size() + 1);
}

bool isBlankHeaderValue(std::string_view value) {
  return value.find_first_not_of(" \t") == std::string_view::npos;
}

HeaderSource headerSourceOf(const std::vector<std::string>& lines) {
  HeaderSource source;
  source.count = static_cast<int>(lines.size());
  source.findKey = [&lines](std::string_view key) { return findHeaderLine(lines, key); };
  source.holding = [&lines](std::string_view word) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(word) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  source.line = [&lines](int index) { return lines[static_cast<size_t>(index)]; };
  return source;
}

std::size_t findHeaderLineStart(std::string_view text, std::string_view key) {
  if (key.find_first_of("=\r\n") != std::string_view::npos) return std::string_view::npos;
  std::size_t eq = 0;
  while ((eq = text.find('=', eq)) != std::string_view::npos) {
    // The text before the first "=" of a line is the key: it holds no "=" itself, so
    // this "=" is that line's first.
    if (eq >= key.size()) {
      const std::size_t start = eq - key.size();
      const bool atLineStart = start == 0 || text[start - 1] == '\n' || text[start - 1] == '\r';
      if (atLineStart && equalsIgnoreCase(text.substr(start, key.size()), key)) return start;
    }
    ++eq;
  }
  return std::string_view::npos;
}

namespace {

// A line of a CR LF text: its number from 0, where it starts and its length without
// the CR LF.
struct TextLine {
  long index = -1;
  std::size_t start = 0;
  std::size_t length = 0;
  bool found() const { return index >= 0; }
};

// The line holding text position `at`.
TextLine lineAt(std::string_view text, std::size_t at) {
  const std::size_t nl = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
  const std::size_t start = nl == std::string_view::npos ? 0 : nl + 1;
  std::size_t stop = text.find("\r\n", start);
  if (stop == std::string_view::npos) stop = text.size();
  const long index = static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(start), '\n'));
  return TextLine{index, start, stop - start};
}

// The first line that holds `needle` (which holds no line break).
TextLine findLineHolding(std::string_view text, std::string_view needle) {
  const std::size_t at = text.find(needle);
  return at == std::string_view::npos ? TextLine{} : lineAt(text, at);
}

// The first line whose text before its first "=" is `key` (ignoring case): found from
// the "=" signs, so lines without one cost nothing.
TextLine findKeyLine(std::string_view text, std::string_view key) {
  std::size_t eq = 0;
  while ((eq = text.find('=', eq)) != std::string_view::npos) {
    if (eq >= key.size()) {
      const std::size_t start = eq - key.size();
      const bool atLineStart = start == 0 || text[start - 1] == '\n';
      if (atLineStart && equalsIgnoreCase(text.substr(start, key.size()), key) &&
          key.find('=') == std::string_view::npos) {
        return lineAt(text, start);
      }
    }
    ++eq;
  }
  return TextLine{};
}

}  // namespace

void setHeaderValueInText(std::string& text, std::string_view key, std::string_view value) {
  TextLine target = findKeyLine(text, key);
  if (!target.found() || target.length == key.size() + 1) {
    // The new "key=" line goes below the first line holding the begin word, or first.
    const TextLine begin = findLineHolding(text, kHeaderAnchorWord);
    const std::size_t at = begin.found() ? begin.start + begin.length + 2 : 0;
    const long newIndex = begin.found() ? begin.index + 1 : 0;
    text.insert(at, std::string(key) + "=\r\n");
    if (!target.found() || target.index >= newIndex) {
      target = TextLine{newIndex, at, key.size() + 1};
    }
  }
  if (value.empty()) {
    text.erase(target.start, target.length + 2);
  } else {
    text.replace(target.start, target.length, std::string(key) + "=" + std::string(value));
  }
}

std::optional<std::string> refreshedDateLine(std::string_view line, std::string_view date) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos || isBlankHeaderValue(line.substr(eq + 1))) return std::nullopt;
  return std::string(line.substr(0, eq + 1)) + std::string(date);
}

void applySaveHeaders(std::string& text, const SaveHeaders& headers) {
  if (headers.poweredBy) setHeaderValueInText(text, kPoweredByKey, *headers.poweredBy);
  const TextLine line = findKeyLine(text, kScriptDateKey);
  if (!line.found()) return;
  if (auto refreshed = refreshedDateLine(std::string_view(text).substr(line.start, line.length), headers.date))
    text.replace(line.start, line.length, *refreshed);
}

std::string headerText(const CodePage& page, std::string_view utf8) { return page.fromUtf8Lossy(utf8); }

void applyLineEdits(std::vector<std::string>& lines, const std::vector<LineEdit>& edits) {
  for (const auto& e : edits) {
    const size_t i = static_cast<size_t>(e.line - 1);
    switch (e.kind) {
      case LineEdit::Insert:
        lines.insert(lines.begin() + static_cast<long>(std::min(i, lines.size())), e.text);
        break;
      case LineEdit::Replace:
        if (i < lines.size()) lines[i] = e.text;
        break;
      case LineEdit::Delete:
        if (i < lines.size()) lines.erase(lines.begin() + static_cast<long>(i));
        break;
    }
  }
}

namespace {

// Where a line of the source (index from 0) stands after `edits`; none of them touch it.
int shiftedIndex(int index, const std::vector<LineEdit>& edits) {
  for (const auto& e : edits) {
    if (e.kind == LineEdit::Insert && index >= e.line - 1) ++index;
    else if (e.kind == LineEdit::Delete && index > e.line - 1) --index;
  }
  return index;
}

// SetScriptHeaderValue on `lines`; `change` collects its edits. The edits are worked out
// from the source as it stands: the only line for key they add is the new "key=" line.
void setHeaderValueIn(const HeaderSource& lines, HeaderChange& change, std::string_view key,
                      std::string_view value) {
  const int count = lines.count;
  const int existing = lines.findKey(key);
  int target = existing;
  if (existing < 0 || lines.line(existing).size() == key.size() + 1) {
    const std::string newLine = std::string(key) + "=";
    const int begin = lines.holding(kHeaderAnchorWord);
    int newIndex = 0;
    if (begin >= 0) {
      const int beginNumber = begin + 1;
      if (change.caretLine > begin) {
        if (change.caretLine == count) change.edits.push_back({LineEdit::Insert, count + 1, ""});
        ++change.caretLine;
      }
      change.edits.push_back({LineEdit::Insert, beginNumber + 1, newLine});
      for (int& b : change.bookmarkLines)
        if (b > beginNumber) ++b;
      newIndex = begin + 1;
    } else {
      change.edits.push_back({LineEdit::Insert, 1, newLine});
      ++change.caretLine;
      for (int& b : change.bookmarkLines) ++b;
    }
    // The first line for key: an earlier one whose value is empty, or the new one.
    target = existing >= 0 && existing < newIndex ? existing : newIndex;
  }
  if (value.empty()) {
    change.edits.push_back({LineEdit::Delete, target + 1, {}});
  } else {
    change.edits.push_back({LineEdit::Replace, target + 1, std::string(key) + "=" + std::string(value)});
  }
}

}  // namespace

HeaderChange SetScriptHeaderValue(const std::vector<std::string>& lines, std::string_view key,
                                  std::string_view value, int caretLine,
                                  const std::vector<int>& bookmarkLines) {
  return SetScriptHeaderValue(headerSourceOf(lines), key, value, caretLine, bookmarkLines);
}

HeaderChange SetScriptHeaderValue(const HeaderSource& lines, std::string_view key, std::string_view value,
                                  int caretLine, const std::vector<int>& bookmarkLines) {
  HeaderChange change;
  change.caretLine = caretLine;
  change.bookmarkLines = bookmarkLines;
  setHeaderValueIn(lines, change, key, value);
  return change;
}

HeaderChange saveHeaderChange(const std::vector<std::string>& lines, const SaveHeaders& headers, int caretLine,
                              const std::vector<int>& bookmarkLines) {
  return saveHeaderChange(headerSourceOf(lines), headers, caretLine, bookmarkLines);
}

HeaderChange saveHeaderChange(const HeaderSource& lines, const SaveHeaders& headers, int caretLine,
                              const std::vector<int>& bookmarkLines) {
  HeaderChange change;
  change.caretLine = caretLine;
  change.bookmarkLines = bookmarkLines;
  if (headers.poweredBy) setHeaderValueIn(lines, change, kPoweredByKey, *headers.poweredBy);
  // The powered-by edits add, change or remove no date line: the first one only moves.
  const int dateLine = lines.findKey(kScriptDateKey);
  if (dateLine >= 0) {
    if (auto refreshed = refreshedDateLine(lines.line(dateLine), headers.date))
      change.edits.push_back({LineEdit::Replace, shiftedIndex(dateLine, change.edits) + 1, std::move(*refreshed)});
  }
  return change;
}

}  // namespace klq
