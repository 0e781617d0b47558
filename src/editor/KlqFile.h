#pragma once
// The script file forms and the header lines kept inside scripts.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace klq {

// Called while a long conversion runs: stage 1..3 (the three passes shown to the user)
// and the current position in the text.
using ConvertProgress = std::function<void(int stage, std::size_t position)>;

// The KLQ file form of an editor text (every line followed by CR LF):
//   1. every CR becomes a space; 2. every tab becomes a space and the text ends at its
//   first zero byte; 3. before every LF a run of two or more spaces shrinks to one;
//   4. a final LF becomes CR; 5. a CR is appended unless the text now ends with one.
// Linear in the length of the text. An empty text stays empty.
std::string ConvertToKlqText(std::string_view text, const ConvertProgress& progress = {});
// The same into `out` (replacing its content), reusing its storage.
void ConvertToKlqText(std::string_view text, std::string& out, const ConvertProgress& progress = {});

// The text form: every line followed by CR LF, nothing else changed.
std::string toTextForm(const std::vector<std::string>& lines);

// True when the path's extension is ".txt" in any letter case (saved in the text form).
bool isTextFormPath(std::string_view path);
// True for ".klql" in any letter case (a library item).
bool isLibraryItemPath(std::string_view path);

// --- header lines -----------------------------------------------------------------------
// A header line is "Key=Value"; a line belongs to a key when the text before its first
// "=" equals the key ignoring letter case. The first such line counts.

// Index (0-based) of the first line for key, or -1.
int findHeaderLine(const std::vector<std::string>& lines, std::string_view key);
// The value of the first line for key ("" when there is none).
std::string headerValue(const std::vector<std::string>& lines, std::string_view key);

// One change to the list of lines, 1-based line numbers.
struct LineEdit {
  enum Kind { Insert, Replace, Delete } kind;
  int line;          // Insert: the new line's number (count + 1 appends)
  std::string text;  // Insert, Replace
};
void applyLineEdits(std::vector<std::string>& lines, const std::vector<LineEdit>& edits);

// The result of setting a header value: the edits to make, in order, and where the
// caret line and the bookmark lines end up.
struct HeaderChange {
  std::vector<LineEdit> edits;
  int caretLine = 1;
  std::vector<int> bookmarkLines;
};

// Sets key=value in the script: a key without a line, or whose first line has an empty
// value, gets a new line below the first line containing "XJQE" (or as the first
// line); then the first line for key takes the value, or is deleted when the value is
// empty. The caret and bookmarks below the inserted line move down with it.
HeaderChange SetScriptHeaderValue(const std::vector<std::string>& lines, std::string_view key,
                                  std::string_view value, int caretLine,
                                  const std::vector<int>& bookmarkLines);

}  // namespace klq
