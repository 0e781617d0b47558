/*
 * Finds and replaces text through a 256-entry table that folds each byte to one representative of
 * its case class. The TextSearch constructor builds the table and folds the pattern once; next()
 * and matchesAt() then find candidates, and wordBoundsOk() accepts or refuses them. find(),
 * findAll() and replaceAll() take positions from 1 but work on indices from 0 inside. replaceAll()
 * returns the changed span with the old occurrences, from which applyReplacement() or
 * replaceSpanUtf8() builds the new content.
 */
#include "search/SearchEngine.h"

#include "editor/CodePage.h"

#include <algorithm>

namespace klq::search {

SearchOptions searchOptions(TSynSearchOptions set) {
  SearchOptions o;
  o.matchCase = set & ssoMatchCase;
  o.wholeWord = set & ssoWholeWord;
  o.backwards = set & ssoBackwards;
  return o;
}

bool isWordByte(unsigned char c) {
  return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

char32_t simpleLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // Latin-1: capitals U+00C0..U+00DE except the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  // Latin Extended-A: capital and small letters in pairs; the odd stretches are
  // U+0139..U+0148 and U+0179..U+017E (capital on the odd code point).
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';
    if (c == 0x178) return 0xFF;
    // The parity is reversed here, so this must come before the general pair rule below: U+0141
    // becomes U+0142 here, while U+0104 becomes U+0105 there.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c & 1) ? c : c + 1;
  }
  if (c == 0x192 || c == 0x2C6) return c;
  // Greek capitals.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  // Cyrillic.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return (c & 1) ? c : c + 1;
  if (c == 0x4C0) return 0x4CF;
  if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
  return c;
}

TextSearch::TextSearch(std::string_view pattern, const SearchOptions& options, const klq::CodePage& page)
    : pattern_(pattern), options_(options) {
  // Each byte folds to the smallest byte whose character lower-cases to the same one.
  char32_t lower[256];
  for (int b = 0; b < 256; ++b) lower[b] = options.matchCase ? char32_t(b) : simpleLower(page.toUnicode(b));
  for (int b = 0; b < 256; ++b) {
    // Example in windows-1252 without matchCase: 0xC4 and 0xE4 both lower-case to U+00E4, and 0xC4
    // is the first such byte, so both fold to 0xC4.
    int first = b;
    for (int c = 0; c < b; ++c)
      if (lower[c] == lower[b]) {
        first = c;
        break;
      }
    fold_[b] = static_cast<unsigned char>(options.matchCase ? b : first);
  }
  // matchesAt() folds only the text's bytes, so the pattern has to be folded here, after the table
  // is complete.
  for (char& c : pattern_) c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
}

// The caller keeps i plus the pattern's length within the text; no bound is checked here.
bool TextSearch::matchesAt(std::string_view text, size_t i) const {
  for (size_t k = 0; k < pattern_.size(); ++k)
    if (fold_[static_cast<unsigned char>(text[i + k])] != static_cast<unsigned char>(pattern_[k]))
      return false;
  return true;
}

// `before` is passed in because replaceAll() may need the last byte of a replacement, which the
// old text does not hold; the byte after is read from the text itself.
bool TextSearch::wordBoundsOk(std::string_view text, size_t i, int before) const {
  if (!options_.wholeWord) return true;
  if (before >= 0 && isWordByte(static_cast<unsigned char>(before))) return false;
  const size_t after = i + pattern_.size();
  return after >= text.size() || !isWordByte(static_cast<unsigned char>(text[after]));
}

// The first candidate index in [from, last] (last: the highest index an occurrence may
// start at) whose bytes match, without the word rule.
std::optional<size_t> TextSearch::next(std::string_view text, size_t from, size_t last) const {
  // With matchCase the table maps each byte to itself, so a plain find gives the same result.
  // Cutting the text after last plus the length keeps it from returning a start beyond last.
  if (options_.matchCase) {
    const size_t i = text.substr(0, last + pattern_.size()).find(pattern_, from);
    if (i == std::string_view::npos) return std::nullopt;
    return i;
  }
  // Needs a non-empty pattern, which find() and replaceAll() check first.
  const unsigned char first = static_cast<unsigned char>(pattern_[0]);
  for (size_t i = from; i <= last; ++i)
    if (fold_[static_cast<unsigned char>(text[i])] == first && matchesAt(text, i)) return i;
  return std::nullopt;
}

std::optional<Occurrence> TextSearch::find(std::string_view text, int start, int end) const {
  const size_t n = pattern_.size();
  if (n == 0) return std::nullopt;
  const long from = std::max(1, start) - 1;
  const long to = std::min<long>(end, long(text.size()) + 1) - 1;  // index after the range
  // Also ends empty and reversed ranges, and keeps `last` from wrapping below zero. For 10 bytes,
  // the range 1 to 11 and a pattern of 3, from is 0, to is 10 and last is 7.
  if (to - from < long(n)) return std::nullopt;
  const size_t last = size_t(to) - n;
  auto found = [&](size_t i) { return Occurrence{int(i) + 1, int(i + n) + 1}; };
  if (!options_.backwards) {
    for (size_t i = size_t(from); i <= last;) {
      auto hit = next(text, i, last);
      if (!hit) return std::nullopt;
      const int before = *hit > 0 ? static_cast<unsigned char>(text[*hit - 1]) : -1;
      if (wordBoundsOk(text, *hit, before)) return found(*hit);
      // A candidate refused by the word rule gives up one byte, not its whole length, since an
      // overlapping one may still pass.
      i = *hit + 1;
    }
    return std::nullopt;
  }
  // The comparison sees i before the decrement, so the loop runs from last down to from and also
  // ends properly when from is 0.
  for (size_t i = last + 1; i-- > size_t(from);) {
    if (!matchesAt(text, i)) continue;
    const int before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : -1;
    if (wordBoundsOk(text, i, before)) return found(i);
  }
  return std::nullopt;
}

std::vector<Occurrence> TextSearch::findAll(std::string_view text, int start, int end) const {
  std::vector<Occurrence> all;
  // An occurrence is never empty, so the range shrinks each time. In "aaaaa", "aa" gives 1-3 and
  // 3-5 forward, but 4-6 and 2-4 backward.
  while (start < end) {
    auto occ = find(text, start, end);
    if (!occ) break;
    all.push_back(*occ);
    if (options_.backwards)
      end = occ->start;
    else
      start = occ->end;
  }
  return all;
}

ReplaceAllResult replaceAll(std::string_view text, int start, int end, std::string_view pattern,
                            std::string_view replacement, const SearchOptions& options,
                            const klq::CodePage& page, bool wholeText) {
  SearchOptions forward = options;
  forward.backwards = false;
  const TextSearch search(pattern, forward, page);
  ReplaceAllResult r;
  const size_t n = pattern.size();
  const long from = std::max(1, start) - 1;
  const long to = std::min<long>(end, long(text.size()) + 1) - 1;
  if (n == 0 || to - from < long(n)) return r;
  const size_t last = size_t(to) - n;
  size_t copied = 0;  // index in text up to which the span is built
  r.spanText.reserve(wholeText ? text.size() + text.size() / 8 : size_t(to - from));
  for (size_t i = size_t(from); i <= last;) {
    auto hit = search.next(text, i, last);
    if (!hit) break;
    int before = *hit > 0 ? static_cast<unsigned char>(text[*hit - 1]) : -1;
    // Right after a replacement, the character before is the replacement's last one (or,
    // for an empty replacement, whatever stands before it now).
    if (r.count > 0 && *hit == copied) {
      // Take "--" with the whole-word pattern "-" and the replacement "x": the second "-" now
      // follows "x" and is kept.
      if (!r.spanText.empty())
        before = static_cast<unsigned char>(r.spanText.back());
      else
        before = r.spanStart > 1 ? static_cast<unsigned char>(text[size_t(r.spanStart) - 2]) : -1;
    }
    if (!search.wordBoundsOk(text, *hit, before)) {
      i = *hit + 1;
      continue;
    }
    if (r.count == 0) {
      r.spanStart = wholeText ? 1 : int(*hit) + 1;
      copied = wholeText ? 0 : *hit;
    }
    r.spanText.append(text.substr(copied, *hit - copied));
    r.spanText.append(replacement);
    r.occurrences.push_back({int(*hit) + 1, int(*hit + n) + 1});
    copied = *hit + n;
    ++r.count;
    i = copied;
  }
  if (r.count == 0) return ReplaceAllResult{};
  if (wholeText) {
    r.spanText.append(text.substr(copied));
    copied = text.size();
  }
  r.spanEnd = int(copied) + 1;
  return r;
}

std::string replaceSpanUtf8(std::string_view oldSpan, const ReplaceAllResult& result,
                            std::string_view replacement) {
  std::string out;
  out.reserve(oldSpan.size() + result.occurrences.size() * replacement.size());
  size_t byte = 0;
  int pos = result.spanStart;
  // Bytes of `count` characters from `byte` on.
  auto advance = [&](int count) {
    size_t b = byte;
    for (; count > 0 && b < oldSpan.size(); --count) {
      const unsigned char lead = static_cast<unsigned char>(oldSpan[b]);
      // The lead byte alone gives the length, so one position of the old span covers one to four
      // bytes.
      b += lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    }
    return std::min(b, oldSpan.size()) - byte;
  };
  for (const Occurrence& occ : result.occurrences) {
    const size_t keep = advance(occ.start - pos);
    out.append(oldSpan.substr(byte, keep));
    // Has to move before the next advance(), which counts from `byte`; the occurrence's own bytes
    // are then skipped and not copied.
    byte += keep;
    byte += advance(occ.end - occ.start);
    out.append(replacement);
    pos = occ.end;
  }
  out.append(oldSpan.substr(byte));
  return out;
}

std::string applyReplacement(std::string_view text, const ReplaceAllResult& result) {
  // With count 0, spanStart is 0, and subtracting 1 from it below would wrap around.
  if (result.count == 0) return std::string(text);
  std::string out;
  out.reserve(text.size() - size_t(result.spanEnd - result.spanStart) + result.spanText.size());
  out.append(text.substr(0, size_t(result.spanStart) - 1));
  out.append(result.spanText);
  out.append(text.substr(size_t(result.spanEnd) - 1));
  return out;
}

}  // namespace klq::search
