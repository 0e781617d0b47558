#pragma once
// Byte-string helpers for 8-bit code page text. Letter case rules here are ASCII only.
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

// Splits text into lines the way a text file reader does: CR LF, LF or a lone CR end a
// line; a final line break does not start another line; "" gives no lines.
std::vector<std::string> splitLines(std::string_view text);

// Calls fn(line) for each line of the text, split as splitLines does, with views into
// the text (no copy of a line is made). fn may return void, or bool to stop on false.
template <class Fn>
void forEachLine(std::string_view text, Fn&& fn) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* q = p;
    while (q < end && *q != '\n' && *q != '\r') ++q;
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

// The lines of the text each followed by CR LF: joinLinesCrLf(splitLines(text)) without
// the list of lines.
std::string toCrLfLines(std::string_view text);
// The same on the text itself, filled from its end, so no second copy is held;
// `slack` bytes of room are kept for small later insertions.
void toCrLfLinesInPlace(std::string& text, std::size_t slack = 0);

// Joins lines, each followed by CR LF (the editor's and the files' line end).
std::string joinLinesCrLf(const std::vector<std::string>& lines);

// Two consecutive backslashes in a stored text stand for a line break (CR LF).
std::string unescape(std::string_view text);

// Strict decimal integer: optional sign, at least one digit, nothing else, fits 32 bits.
bool parseInt32(std::string_view s, int& out);

}  // namespace klq
