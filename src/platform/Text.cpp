#include "platform/Text.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace klq {

std::string lowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = toLowerAscii(c);
  return r;
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = toUpperAscii(c);
  return r;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (toLowerAscii(a[i]) != toLowerAscii(b[i])) return false;
  return true;
}

namespace {

// Eight bytes at once with ASCII capitals folded to small letters; other bytes (high
// bytes included) are left as they are.
inline std::uint64_t foldEight(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t low7 = x & ~kHigh;
  const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'A');   // high bit: byte >= 'A'
  const std::uint64_t aboveZ = low7 + kOnes * (0x7F - 'Z');     // high bit: byte > 'Z'
  const std::uint64_t capital = atLeastA & ~aboveZ & ~x & kHigh;  // and not a high byte
  return x | (capital >> 2);                                    // 0x80 >> 2 == 0x20
}

inline std::uint64_t loadEight(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

}  // namespace

int compareIgnoreCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  // Sorting a large configuration spends its time here, mostly over long equal
  // prefixes: skip them eight bytes at a time.
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t x = loadEight(a.data() + i), y = loadEight(b.data() + i);
    if (x != y && foldEight(x) != foldEight(y)) break;
  }
  for (; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(toLowerAscii(a[i]));
    unsigned char y = static_cast<unsigned char>(toLowerAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::uint64_t hashIgnoreCase(std::string_view s) {
  // Eight folded bytes per multiply: lookups by long names hash as fast as short ones.
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = s.size() * kMul;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) h = (h ^ foldEight(loadEight(s.data() + i))) * kMul, h ^= h >> 29;
  std::uint64_t tail = 0;
  for (size_t k = 0; i + k < s.size(); ++k)
    tail |= std::uint64_t(static_cast<unsigned char>(toLowerAscii(s[i + k]))) << (8 * k);
  h = (h ^ tail) * kMul;
  return h ^ (h >> 32);
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string toCrLfLines(std::string_view text) {
  size_t total = 0;
  forEachLine(text, [&](std::string_view line) { total += line.size() + 2; });
  std::string out;
  out.reserve(total);
  forEachLine(text, [&](std::string_view line) {
    out.append(line);
    out += "\r\n";
  });
  return out;
}

void toCrLfLinesInPlace(std::string& text, std::size_t slack) {
  size_t total = 0;
  forEachLine(text, [&](std::string_view line) { total += line.size() + 2; });
  // Every byte stays or grows (a line break becomes two bytes, an unended last line
  // gains two), so writing from the end never overtakes what is still to be read.
  const size_t oldSize = text.size();
  text.reserve(total + slack);
  text.resize(total);
  // Lines of the old text from its end: find each line's start going backwards.
  size_t in = oldSize;  // end of the unread part
  size_t out = total;   // end of the unwritten part
  bool last = true;
  while (in > 0) {
    // The line break that ends the current line (absent for an unended last line).
    size_t lineEnd = in;
    if (!(last && text[in - 1] != '\n' && text[in - 1] != '\r')) {
      if (text[in - 1] == '\n' && in >= 2 && text[in - 2] == '\r') lineEnd = in - 2;
      else lineEnd = in - 1;
    }
    last = false;
    size_t lineStart = lineEnd;
    while (lineStart > 0 && text[lineStart - 1] != '\n' && text[lineStart - 1] != '\r') --lineStart;
    out -= 2;
    text[out] = '\r';
    text[out + 1] = '\n';
    const size_t len = lineEnd - lineStart;
    out -= len;
    if (out != lineStart) std::memmove(&text[out], &text[lineStart], len);
    in = lineStart;
  }
}

std::string joinLinesCrLf(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string linesCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      out.append(text.substr(start));
      out += "\r\n";
      break;
    }
    out.append(text.substr(start, end - start));
    out += "\r\n";
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool parseInt32(std::string_view s, int& out) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (neg) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace klq
