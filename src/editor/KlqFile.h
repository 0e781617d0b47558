#pragma once
// The script file forms and the header lines kept inside scripts.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klq {

class CodePage;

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

// ConvertToKlqText in pieces, so a file can be converted as it is read or written:
//   KlqFormWriter w([&](std::string_view bytes) { sink(bytes); });
//   w.feed(part1); w.feed(part2); ...; w.finish();
// The output goes to `emit` in pieces of about 64 KB; only the spaces before a line
// feed and the last character are held back until the next byte decides them. A zero
// byte ends the text (what follows is ignored).
class KlqFormWriter {
 public:
  using Emit = std::function<void(std::string_view bytes)>;
  explicit KlqFormWriter(Emit emit);
  void feed(std::string_view text);
  // A file's bytes, in as many pieces as wanted: each of its lines (split as splitLines
  // does) followed by CR LF, the text the editor holds after loading the file. finish()
  // ends an unended last line.
  void feedFileBytes(std::string_view bytes);
  void finish();
  std::size_t fed() const { return fed_; }

 private:
  void lineFeed();
  void flush();

  Emit emit_;
  std::string buffer_;
  std::size_t spaces_ = 0;   // spaces held back
  bool heldLf_ = false;      // an LF held back (a final one becomes CR)
  char last_ = 0;            // last character handed to the buffer
  bool any_ = false;
  bool ended_ = false;       // a zero byte was met
  std::size_t fed_ = 0;
  bool afterCr_ = false;     // file bytes: the last piece ended with a CR
  bool lineOpen_ = false;    // file bytes: a line has begun and not ended
};

// The KLQ file form of a file's bytes as the editor would save it after loading them:
// ConvertToKlqText(joinLinesCrLf(splitLines(bytes))) without the list of lines.
std::string fileBytesToKlqText(std::string_view bytes);

// Reads a script: a regular file within the document limit that holds no zero byte (a
// binary or a UTF-16 text is no script, and cutting it at the byte would lose the rest
// at the next save). nullopt with the reason in `error` ("holds zero bytes", or
// readFile's reason) otherwise.
// `spare`: room reserved beyond the file's size (readFile).
std::optional<std::string> readScriptFile(const std::string& path, std::string* error = nullptr,
                                          std::size_t spare = 0);
inline constexpr const char* kHoldsZeroBytes = "holds zero bytes";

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

// True when a header value counts as empty: nothing but blanks (a saved "Key=" reads back
// as "Key= " in the file form).
bool isBlankHeaderValue(std::string_view value);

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

// Sets key=value on a whole text (lines each followed by CR LF) as SetScriptHeaderValue
// does with the caret on no line, so no empty last line is added.
void setHeaderValueInText(std::string& crlfText, std::string_view key, std::string_view value);

// What the header rules read of a script: its lines found by what they hold, so that a
// large script need not be copied into a list of lines for them. Indexes count from 0.
struct HeaderSource {
  int count = 0;                                      // number of lines
  std::function<int(std::string_view key)> findKey;   // as findHeaderLine
  std::function<int(std::string_view word)> holding;  // first line holding `word`, or -1
  std::function<std::string(int index)> line;         // the line's bytes
};
// A source over a list of lines (which must outlive it).
HeaderSource headerSourceOf(const std::vector<std::string>& lines);

// Offset of the start of the first line for key in a text whose lines end with CR, LF
// or CR LF, or npos. Lines without "=" cost nothing.
std::size_t findHeaderLineStart(std::string_view text, std::string_view key);

// Sets key=value in the script: a key without a line, or whose first line has an empty
// value, gets a new line below the first line containing "XJQE" (or as the first
// line); then the first line for key takes the value, or is deleted when the value is
// empty. The caret and bookmarks below the inserted line move down with it.
HeaderChange SetScriptHeaderValue(const std::vector<std::string>& lines, std::string_view key,
                                  std::string_view value, int caretLine,
                                  const std::vector<int>& bookmarkLines);
HeaderChange SetScriptHeaderValue(const HeaderSource& lines, std::string_view key, std::string_view value,
                                  int caretLine, const std::vector<int>& bookmarkLines);

// --- the header lines every save brings up to date ---------------------------------------
// One rule for the editor's save, the file converter and `klq convert`, so that a script
// saved either way has the same bytes.

// What a save writes, in the document code page.
struct SaveHeaders {
  std::optional<std::string> poweredBy;  // the "AUTO_PoweredBy" value, when that line is written
  std::string date;                      // today's short date
};

// A program text (UTF-8: the caption, the date) as header bytes: each character the code
// page cannot hold becomes "?", so the save never stops on a text the user did not type.
std::string headerText(const CodePage& page, std::string_view utf8);

// The date rule on the first "AUTO_ScriptDate" line: with a value that is not blank it
// becomes the key as the line spells it, "=" and `date` (the user's spelling of the key
// stays: the fewest of the user's bytes change). nullopt: the line stays as it is.
std::optional<std::string> refreshedDateLine(std::string_view line, std::string_view date);

// The rule on the editor's lines: SetScriptHeaderValue("AUTO_PoweredBy") when that line
// is written, then the date line. The caret and bookmarks move as SetScriptHeaderValue
// moves them.
HeaderChange saveHeaderChange(const std::vector<std::string>& lines, const SaveHeaders& headers, int caretLine,
                              const std::vector<int>& bookmarkLines);
HeaderChange saveHeaderChange(const HeaderSource& lines, const SaveHeaders& headers, int caretLine,
                              const std::vector<int>& bookmarkLines);
// The rule on a whole text (lines each followed by CR LF), with no caret: as
// saveHeaderChange with the caret on no line.
void applySaveHeaders(std::string& crlfText, const SaveHeaders& headers);

}  // namespace klq
