#pragma once
// InsertSyntax and FindNextArgument as operations on the editor's text.
//
// Text is the editor's content as code-page bytes with CR LF line breaks. Positions are
// the editor's: characters from 1, every line break two characters, position p being
// the gap before the p-th character (so byte offset p - 1; the end of the text is
// size + 1). A selection with start == end is a caret.
#include <optional>
#include <string>
#include <string_view>

namespace klq::syntax {

struct Selection {
  long start = 1;
  long end = 1;
  bool empty() const { return start == end; }
  bool operator==(const Selection&) const = default;
};

// The caret rule. Scans from `start` to the end of the text and returns the marker it
// settles on: a "#" or "@" not preceded by "!" (one character selected, wins at once),
// else the first "XXXX", else the caret after the first ";", else the caret at the end.
// nullopt when the scanned part holds no "#", "@" or "X": the caret stays where it was.
std::optional<Selection> findNextArgument(std::string_view text, long start);

// The find-next-argument command (F5): from the end of the current selection; when no
// marker is selected afterwards the caret goes to position 1.
Selection nextArgumentCommand(std::string_view text, const Selection& current);

struct InsertResult {
  long replaceFrom = 1;     // the replaced range of the old text, as positions
  long replaceTo = 1;
  std::string replacement;  // the text put there (after the "&&" rule)
  std::string newText;      // the whole text after the edit
  Selection selection;      // the selection or caret afterwards
};

// InsertSyntax(text, start, caret). `current` is the editor's selection (when empty,
// the text goes in at the caret); `start` the selection start the caller took before
// the call; `caret` an absolute caret position or -1 for the caret rule; `smartCaret`
// the setting "SmartCaret".
InsertResult insertSyntax(std::string_view text, const Selection& current,
                          std::string_view inserted, long start, long caret,
                          bool smartCaret);

}  // namespace klq::syntax
