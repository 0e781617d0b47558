#include "lsp/LspDocument.h"

#include <algorithm>
#include <cstring>

#include "editor/CodePage.h"

namespace klq::lsp {

namespace {

// Single-byte pages: the byte for a code point, or -1. Built once per page.
struct ReverseTable {
  const CodePage* page = nullptr;
  std::vector<std::pair<char32_t, unsigned char>> high;  // sorted by code point
  void build(const CodePage& p) {
    page = &p;
    high.clear();
    for (int b = 0x80; b < 0x100; ++b) high.emplace_back(p.toUnicode(static_cast<unsigned char>(b)), b);
    std::sort(high.begin(), high.end());
  }
  int byteOf(char32_t cp) const {
    if (cp < 0x80) return static_cast<int>(cp);
    // Byte 0 makes the search land on the first pair with this code point, so when two bytes share
    // a code point the lower byte is taken.
    auto it = std::lower_bound(high.begin(), high.end(), std::make_pair(cp, static_cast<unsigned char>(0)));
    return it != high.end() && it->first == cp ? it->second : -1;
  }
};

const ReverseTable& reverseOf(const CodePage& page) {
  // One table per thread, so no lock is needed. Asking for another page rebuilds it in place,
  // which changes what an earlier returned reference holds.
  thread_local ReverseTable table;
  if (table.page != &page) table.build(page);
  return table;
}

}  // namespace

int LspDocument::unitsOf(char32_t cp) const {
  if (encoding_ == PositionEncoding::Utf16) return cp >= 0x10000 ? 2 : 1;
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

int LspDocument::unitsAt(std::size_t offset) const {
  const unsigned char b = static_cast<unsigned char>(bytes_[offset]);
  if (b < 0x80 && b != static_cast<unsigned char>(kUnknownByte)) return 1;
  if (b == static_cast<unsigned char>(kUnknownByte)) {
    auto it = std::lower_bound(unknowns_.begin(), unknowns_.end(), std::make_pair(offset, char32_t(0)));
    if (it != unknowns_.end() && it->first == offset) return unitsOf(it->second);
    return 1;
  }
  return unitsOf(page_.toUnicode(b));
}

void LspDocument::convert(std::string_view utf8, std::string& out,
                          std::vector<std::pair<std::size_t, char32_t>>& found, std::size_t base) const {
  const ReverseTable& table = reverseOf(page_);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      // Runs of ASCII in one go: most of a script.
      std::size_t j = i + 1;
      while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
      out.append(utf8.data() + i, j - i);
      i = j;
      continue;
    }
    const std::size_t at = i;
    char32_t cp = decodeUtf8(utf8, i);
    if (i == at) ++i;  // never stand still on a malformed byte
    const int b = cp == 0xFFFFFFFF ? -1 : table.byteOf(cp);
    if (b >= 0) {
      out += static_cast<char>(b);
    } else {
      // U+FFFD stands in for malformed UTF-8: one character in the client's text.
      found.emplace_back(base + out.size(), cp == 0xFFFFFFFF ? char32_t(0xFFFD) : cp);
      // Appended after the entry is recorded, because out.size() is this byte's offset only until
      // then.
      out += kUnknownByte;
    }
  }
}

void LspDocument::setText(std::string_view utf8) {
  bytes_.clear();
  unknowns_.clear();
  bytes_.reserve(utf8.size());
  convert(utf8, bytes_, unknowns_, 0);
  indexLines();
}

void LspDocument::replace(Position from, Position to, std::string_view utf8) {
  // Both offsets refer to the old text, so they are taken before bytes_ changes.
  std::size_t a = offsetOf(from), b = offsetOf(to);
  if (b < a) std::swap(a, b);
  // A CR LF is one line break: a change between its two bytes is taken at the CR.
  std::string piece;
  std::vector<std::pair<std::size_t, char32_t>> found;
  convert(utf8, piece, found, a);
  bytes_.replace(a, b - a, piece);
  const auto first = std::lower_bound(unknowns_.begin(), unknowns_.end(), std::make_pair(a, char32_t(0)));
  const auto last = std::lower_bound(first, unknowns_.end(), std::make_pair(b, char32_t(0)));
  // Unknowns from b on stay but move. Replacing bytes [4, 7) by a piece of 5 gives 5 - 3 = 2, so
  // an entry at 10 goes to 12. A shorter piece gives a negative shift, hence the signed type.
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(piece.size()) - static_cast<std::ptrdiff_t>(b - a);
  for (auto it = last; it != unknowns_.end(); ++it) it->first = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->first) + shift);
  const auto at = unknowns_.erase(first, last);
  // convert counted these from a, so they fit between the kept entries and the list stays sorted
  // for the binary searches.
  unknowns_.insert(at, found.begin(), found.end());
  indexLines();
}

void LspDocument::indexLines() {
  lineStarts_.assign(1, 0);
  const char* const begin = bytes_.data();
  const char* const end = begin + bytes_.size();
  const char* p = begin;
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    // The search for CR stops at the LF, so q is the earlier of the two. For "a\r\nb\rc" the
    // starts become 0, 3 and 5. A break at the very end adds an empty last line.
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>((lf ? lf : end) - p)));
    const char* q = cr ? cr : lf;
    if (!q) break;
    p = q + 1;
    if (*q == '\r' && p < end && *p == '\n') ++p;
    lineStarts_.push_back(static_cast<std::size_t>(p - begin));
  }
}

std::size_t LspDocument::lineStart(long line) const {
  if (line < 0) return 0;
  if (static_cast<std::size_t>(line) >= lineStarts_.size()) return bytes_.size();
  return lineStarts_[static_cast<std::size_t>(line)];
}

std::size_t LspDocument::lineEnd(long line) const {
  if (line < 0) line = 0;
  if (static_cast<std::size_t>(line) + 1 >= lineStarts_.size()) return bytes_.size();
  std::size_t e = lineStarts_[static_cast<std::size_t>(line) + 1];
  if (e > 0 && bytes_[e - 1] == '\n') --e;
  if (e > 0 && bytes_[e - 1] == '\r') --e;
  return e;
}

std::size_t LspDocument::offsetOf(Position p) const {
  if (p.line >= lineCount()) return bytes_.size();
  std::size_t at = lineStart(p.line);
  const std::size_t end = lineEnd(p.line);
  long units = 0;
  // A position inside a character that takes several units ends up after it: character 1 on a
  // surrogate pair gives the next byte.
  while (at < end && units < p.character) {
    units += unitsAt(at);
    ++at;
  }
  return at;
}

Position LspDocument::positionOf(std::size_t offset) const {
  offset = std::min(offset, bytes_.size());
  const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const long line = static_cast<long>(it - lineStarts_.begin()) - 1;
  std::size_t at = lineStarts_[static_cast<std::size_t>(line)];
  const std::size_t end = std::min(offset, lineEnd(line));
  long units = 0;
  for (; at < end; ++at) units += unitsAt(at);
  return {line, units};
}

}  // namespace klq::lsp
