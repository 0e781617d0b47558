#pragma once
// The player-visible texts of a script: every text between two carets inside an
// instruction ('!' up to the ';' that ends it). The scan, the clipboard list format and
// the write-back plan work on code-page bytes and on editor positions (characters
// counted from 1, each line break two characters).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klq::textres {

// Separates texts in the clipboard list when "Separate messages" is on.
inline constexpr std::string_view kEndMarker = "<<<_END_OF_MESSAGE_>>>";

struct TextEntry {
  std::string text;     // the characters between the carets, without them
  std::int64_t start;   // position of the first character after the opening caret
  std::int64_t end;     // position of the closing caret (excluded from the text)
};

struct ScanResult {
  std::vector<TextEntry> entries;
  bool unpaired = false;  // the text ended inside a caret pair
  bool stopped = false;   // the scan ended early on a stop request
  std::size_t lines = 0;  // line breaks passed over
};

struct ScanCallbacks {
  // Called after each line break with the lines passed and the entries found so far.
  std::function<void(std::size_t lines, std::size_t entries)> onLine;
  // Asked after each closing caret; true ends the scan there.
  std::function<bool()> stopRequested;
};

// Scans `text` (every editor line followed by CR LF). A CR and the character after it
// are passed over together; both flags carry across lines. When the text ends inside
// a caret pair, the last entry runs to the end of the document: a closing CR LF of the
// scanned text is not part of it, since the editor holds no line break there.
ScanResult scan(std::string_view text, const ScanCallbacks& callbacks = {});

// The clipboard list format: the texts one after another; between two texts CR LF,
// the end marker and CR LF when `separate`, else a single CR LF.
std::string joinList(const std::vector<std::string>& texts, bool separate);

// Reads a clipboard list into the entries' texts, front to back: lines up to an end
// marker line (exact match) make one entry; a text with no end marker after it ends at
// the end of the clipboard. Entries left without lines keep their text; extra lines
// are ignored. No clipboard text (nullopt or "") changes nothing.
void pasteList(std::vector<std::string>& texts, std::optional<std::string_view> clipboard);

// One replacement for the editor: the range [start, end) as the document stands
// after every earlier replacement of the same plan.
struct Replacement {
  std::int64_t start;
  std::int64_t end;
  std::string text;
};

// Plans "Save all": each entry whose text differs from the document's text at its range
// becomes a replacement; the entry's end and every later entry's positions shift by the
// change in length. On entry the positions refer to `document` (the text as scanned);
// on return they refer to the document with the plan applied. Entries whose range lies
// outside the document are left alone.
std::vector<Replacement> planSaveAll(std::vector<TextEntry>& entries, std::string_view document);

// The text at positions [start, end) of `document` ("" when outside it).
std::string_view textAt(std::string_view document, std::int64_t start, std::int64_t end);

// Shows CR as \r, LF as \n, tab as \t and backslash as \\ (one-line listings).
std::string escapeForListing(std::string_view text);

}  // namespace klq::textres
