/*
 * Computes edits and selections on plain text without touching an editor. insertSyntax builds the
 * whole new text first and then chooses the selection in it, by a given caret, by findNextArgument
 * or just behind the insertion. nextArgumentCommand runs the same scan from the end of the current
 * selection.
 */
#include "syntax/InsertRules.h"

#include <algorithm>

namespace klq::syntax {
namespace {

// Position size + 1 is the gap at the end of the text. The clamp keeps every offset p - 1 within
// what substr accepts.
long clampPos(long p, std::string_view text) {
  return std::clamp<long>(p, 1, static_cast<long>(text.size()) + 1);
}

}  // namespace

// The scanned part runs from `start` to the last character of the text. (The rule was
// first written for a text that always ended with a line break, which it left out; the
// editor's text has none, so nothing of the text is left out here.)
std::optional<Selection> findNextArgument(std::string_view text, long start) {
  start = clampPos(start, text);
  const std::string_view r = text.substr(static_cast<size_t>(start - 1));
  std::optional<Selection> result;
  bool selected = false;
  for (size_t i = 0; i < r.size(); ++i) {
    const char c = r[i];
    const long pos = start + static_cast<long>(i);
    if (c == '#' || c == '@') {
      // Looks in the full text, not in the scanned part, so a "!" just before `start` still
      // counts.
      if (pos == 1 || text[static_cast<size_t>(pos - 2)] != '!') return Selection{pos, pos + 1};
    } else if (c == 'X' && !selected) {
      // The search covers the whole scanned part, and the loop goes on because a later "#" or "@"
      // still wins. From 1, "AX;XXXX" gives {4, 8}.
      size_t p = r.find("XXXX");
      if (p != std::string_view::npos) {
        long at = start + static_cast<long>(p);
        result = Selection{at, at + 4};
        selected = true;
      } else {
        // The ";" may stand before the "X"; "X;B" puts the caret at 3.
        size_t q = r.find(';');
        long at = q != std::string_view::npos ? start + static_cast<long>(q) + 1
                                              : start + static_cast<long>(r.size());
        result = Selection{at, at};
      }
    }
  }
  return result;
}

Selection nextArgumentCommand(std::string_view text, const Selection& current) {
  long from = clampPos(std::max(current.start, current.end), text);
  std::optional<Selection> found = findNextArgument(text, from);
  // A bare caret from the scan counts as no marker here.
  if (found && !found->empty()) return *found;
  return Selection{1, 1};
}

InsertResult insertSyntax(std::string_view text, const Selection& current,
                          std::string_view inserted, long start, long caret, bool smartCaret) {
  InsertResult r;
  r.replacement = std::string(inserted);
  size_t amp = r.replacement.find("&&");
  if (amp != std::string::npos) r.replacement.erase(amp, 1);

  const long s = clampPos(std::min(current.start, current.end), text);
  const long e = clampPos(std::max(current.start, current.end), text);
  r.replaceFrom = s;
  r.replaceTo = e;
  r.newText.reserve(text.size() - static_cast<size_t>(e - s) + r.replacement.size());
  r.newText.append(text.substr(0, static_cast<size_t>(s - 1)));
  r.newText.append(r.replacement);
  r.newText.append(text.substr(static_cast<size_t>(e - 1)));

  const long after = s + static_cast<long>(r.replacement.size());
  if (caret >= 0) {
    long c = clampPos(caret, r.newText);
    r.selection = Selection{c, c};
  } else if (smartCaret) {
    // The scan does not stop at the end of the insertion, so a marker in the old text behind it
    // can be selected.
    std::optional<Selection> found = findNextArgument(r.newText, start);
    r.selection = found ? *found : Selection{after, after};
  } else {
    r.selection = Selection{after, after};
  }
  return r;
}

}  // namespace klq::syntax
