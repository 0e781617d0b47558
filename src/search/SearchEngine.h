#pragma once
// The search engine of the search and replace dialogs and of `klq find` / `klq replace`.
//
// It works on the editor's text in the document code page: every line followed by CR LF,
// one byte per character, so a position (characters from 1, every line break two) is the
// byte's index plus one. A range is given as the positions of its first character and of
// the character after its last (start == end holds nothing).
//
// Rules:
//  - the search text is one line; an empty one is never found;
//  - without matchCase, two characters match when the code page's characters are equal
//    after simple lower-casing ("\xC4" matches "\xE4" in windows-1252);
//  - word characters are ASCII letters and digits, "_" and every byte from 128 on; a
//    whole-word occurrence has no word character right before or after it in the text
//    (the characters just outside the range count: the range's edges are no boundary);
//  - occurrences do not overlap: searching on goes on after the end of the last one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klq {
class CodePage;
}

namespace klq::search {

// The editor component's search options, by the component's own names.
enum TSynSearchOption : unsigned {
  ssoMatchCase = 1u << 0,
  ssoWholeWord = 1u << 1,
  ssoBackwards = 1u << 2,
  ssoEntireScope = 1u << 3,
  ssoSelectedOnly = 1u << 4,
  ssoReplace = 1u << 5,
  ssoReplaceAll = 1u << 6,
};
using TSynSearchOptions = unsigned;

struct SearchOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool backwards = false;
};
// The options of an option set (scope, selection and replace flags need no engine rule).
SearchOptions searchOptions(TSynSearchOptions set);

struct Occurrence {
  int start = 0;  // position of its first character
  int end = 0;    // position after its last character
  bool operator==(const Occurrence&) const = default;
};

// ASCII letters and digits, "_", and every byte of 128 or more.
bool isWordByte(unsigned char c);

// Simple lower-case mapping of the letters that the supported code pages hold (Latin,
// Greek, Cyrillic); any other character maps to itself.
char32_t simpleLower(char32_t c);

// What replaceAll() did.
struct ReplaceAllResult {
  int count = 0;
  // The part of the text that changed, from the first occurrence's start to the last
  // one's end (positions in the old text), and its new content. Empty when count is 0.
  int spanStart = 0;
  int spanEnd = 0;
  std::string spanText;
  std::vector<Occurrence> occurrences;  // in the old text
};

class TextSearch {
 public:
  TextSearch(std::string_view pattern, const SearchOptions& options, const klq::CodePage& page);

  // Forward: the first occurrence inside [start, end). Backward: the last one.
  std::optional<Occurrence> find(std::string_view text, int start, int end) const;

  // Every occurrence in the order repeated searches visit them: forward from the range
  // start on, each search starting at the end of the previous occurrence; backward from
  // the range end back, each search ending at the start of the previous occurrence.
  std::vector<Occurrence> findAll(std::string_view text, int start, int end) const;

  const SearchOptions& options() const { return options_; }
  size_t patternLength() const { return pattern_.size(); }

 private:
  bool matchesAt(std::string_view text, size_t i) const;
  // `before`: the character before the candidate, -1 when there is none.
  bool wordBoundsOk(std::string_view text, size_t i, int before) const;
  std::optional<size_t> next(std::string_view text, size_t from, size_t last) const;

  friend ReplaceAllResult replaceAll(std::string_view, int, int, std::string_view,
                                     std::string_view, const SearchOptions&, const klq::CodePage&,
                                     bool);
  std::string pattern_;
  SearchOptions options_;
  unsigned char fold_[256];
};

// "Yes to all" over a range: walks forward from the range start, each search starting
// after the previous replacement, and replaces every occurrence. The whole-word rule
// looks at the text as it is at each step, so the character before an occurrence that
// directly follows a replacement is the replacement's last one.
// With `wholeText` the span is the whole text (from 1 to its end), so spanText is the
// new text itself and no second copy of a large text is needed.
ReplaceAllResult replaceAll(std::string_view text, int start, int end, std::string_view pattern,
                            std::string_view replacement, const SearchOptions& options,
                            const klq::CodePage& page, bool wholeText = false);

// The new span of a replaceAll for a text held in UTF-8 (the editor's): `oldSpan` is
// the UTF-8 of the old span, one character per position, and `replacement` is UTF-8.
std::string replaceSpanUtf8(std::string_view oldSpan, const ReplaceAllResult& result,
                            std::string_view replacement);

// The whole text after a replaceAll (text with the span replaced).
std::string applyReplacement(std::string_view text, const ReplaceAllResult& result);

}  // namespace klq::search
