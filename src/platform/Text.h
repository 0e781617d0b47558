#pragma once
// Byte-string helpers for 8-bit code page text. Letter case rules here are ASCII only.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace klq {

inline char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char toUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Byte-wise comparison after folding ASCII capitals: <0, 0, >0.
int compareIgnoreCase(std::string_view a, std::string_view b);
// A hash that is equal for texts equal ignoring ASCII letter case.
std::uint64_t hashIgnoreCase(std::string_view s);

// Splits text into lines the way a text file reader does: CR LF, LF or a lone CR end a
// line; a final line break does not start another line; "" gives no lines.
std::vector<std::string> splitLines(std::string_view text);

// The first CR or LF in [p, end), or end. Eight bytes at a time: a list file of a
// million short lines is split at the speed of reading it.
inline const char* findLineBreak(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    while (end - p >= 8) {
      std::uint64_t x;
      std::memcpy(&x, p, 8);
      const std::uint64_t lf = x ^ (kOnes * '\n'), cr = x ^ (kOnes * '\r');
      // The lowest flagged byte is exact (only bytes above a match can be flagged wrongly).
      const std::uint64_t hit = ((lf - kOnes) & ~lf & kHigh) | ((cr - kOnes) & ~cr & kHigh);
      if (hit) return p + (std::countr_zero(hit) >> 3);
      p += 8;
    }
  }
  while (p < end && *p != '\n' && *p != '\r') ++p;
  return p;
}

// Calls fn(line) for each line of the text, split as splitLines does, with views into
// the text (no copy of a line is made). fn may return void, or bool to stop on false.
template <class Fn>
void forEachLine(std::string_view text, Fn&& fn) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* q = findLineBreak(p, end);
    std::string_view line(p, static_cast<size_t>(q - p));
    if (q < end) {
      if (*q == '\r' && q + 1 < end && q[1] == '\n') ++q;
      ++q;
    }
    p = q;
    if constexpr (std::is_same_v<decltype(fn(line)), bool>) {
      if (!fn(line)) return;
    } else {
      fn(line);
    }
  }
}

// forEachLine over a text that comes in pieces (a file read in blocks): whole lines go
// to fn as views into the piece where they can, the rest is carried to the next piece.
class LineAssembler {
 public:
  template <class Fn>
  void feed(std::string_view piece, Fn&& fn) {
    if (piece.empty()) return;
    if (afterCr_ && piece.front() == '\n') piece.remove_prefix(1);
    afterCr_ = false;
    if (piece.empty()) return;
    // Up to the last line break of the piece, lines are complete.
    const size_t lastBreak = piece.find_last_of("\r\n");
    if (lastBreak == std::string_view::npos) {
      carry_.append(piece);
      return;
    }
    std::string_view whole = piece.substr(0, lastBreak + 1);
    if (!carry_.empty()) {
      // The carried start of a line ends at the piece's first break.
      const size_t first = whole.find_first_of("\r\n");
      carry_.append(whole.substr(0, first));
      fn(std::string_view(carry_));
      carry_.clear();
      const bool crlf = whole[first] == '\r' && first + 1 < whole.size() && whole[first + 1] == '\n';
      whole.remove_prefix(first + (crlf ? 2 : 1));
    }
    forEachLine(whole, fn);
    // A CR that ends the piece may be the first half of a CR LF.
    afterCr_ = lastBreak + 1 == piece.size() && piece[lastBreak] == '\r';
    carry_.assign(piece.substr(lastBreak + 1));
  }
  // The unended last line, if any.
  template <class Fn>
  void finish(Fn&& fn) {
    if (!carry_.empty()) fn(std::string_view(carry_));
    carry_.clear();
    afterCr_ = false;
  }

 private:
  std::string carry_;
  bool afterCr_ = false;
};

// The lines of the text each followed by CR LF: joinLinesCrLf(splitLines(text)) without
// the list of lines.
std::string toCrLfLines(std::string_view text);
// The same on the text itself, filled from its end, so no second copy is held;
// `slack` bytes of room are kept for small later insertions.
void toCrLfLinesInPlace(std::string& text, std::size_t slack = 0);

// Joins lines, each followed by CR LF (the editor's and the files' line end).
std::string joinLinesCrLf(const std::vector<std::string>& lines);

// joinLinesCrLf(splitLines(text)) in one pass: the text as the editor holds a file
// read from it, every line followed by CR LF.
std::string linesCrLf(std::string_view text);

// Two consecutive backslashes in a stored text stand for a line break (CR LF).
std::string unescape(std::string_view text);

// Strict decimal integer: optional sign, at least one digit, nothing else, fits 32 bits.
bool parseInt32(std::string_view s, int& out);

}  // namespace klq
