#pragma once
// Library files (*.KLQL): one reusable snippet each, a title, a description and a
// script, as 8-bit text in the document code page with CR LF line ends:
//
//   Title=Daily gold bonus
//   Description=First line\\second line
//   Script=!?DY0;\\!!PL0:A0/250;
//
// Reading: a line's key is the text before its first "=", matched ignoring ASCII case;
// the value is the rest of the line; the first line with a key wins; other lines are
// ignored. Writing: exactly the three lines above, in that order, each only when its
// value is not empty.
//
// Multi-line values ("Description", "Script"): on writing every CR is removed and every
// LF becomes two backslashes; on reading every pair of backslashes, scanned from the
// left, becomes CR LF and a single backslash stays. A text holding two backslashes in
// a row, or a backslash at the end of a line before a line break, would therefore come
// back changed: such a text is not written (unstorableLine).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klq::library {

// The stored values of a library file, as they stand in the file (not decoded).
struct LibraryFile {
  std::string title;
  std::string description;  // encoded
  std::string script;       // encoded; empty when the file has no "Script" value

  std::string decodedDescription() const;
  std::string decodedScript() const;
};

// The multi-line encoding both ways.
std::string encodeMultiline(std::string_view text);
std::string decodeMultiline(std::string_view value);

// The first line (from 1) of a multi-line text that would not come back from the file
// as it was (two backslashes in a row, or a backslash ending a line that a line break
// follows); 0 when the text comes back whole.
int unstorableLine(std::string_view text);

// The values of a file's bytes (lines end at CR LF, LF or a lone CR).
LibraryFile parseLibraryFile(std::string_view bytes);

// The script of an item as the editor and the browser show it, line by line: the lines
// of the decoded "Script" value; a file without one (or with an empty one) is shown
// whole, its own lines being the script.
std::vector<std::string> itemScriptLines(std::string_view fileBytes);

// The bytes the editor writes for an item. The texts are decoded (line breaks as CR LF
// or LF); the title is one line: a line break in it becomes a blank, so it can never
// start a line of its own.
std::string libraryFileBytes(std::string_view title, std::string_view description,
                             std::string_view script);

// Reads and parses a file; nullopt (with the reason in `error`) when it cannot be read.
std::optional<LibraryFile> readLibraryFile(const std::string& path, std::string* error = nullptr);

// Writes an item atomically (the old file stays whole when the write fails); false with
// the reason in `error`, and nothing written, when the write fails or the description
// or the script would not come back whole (unstorableLine).
bool writeLibraryFile(const std::string& path, std::string_view title, std::string_view description,
                      std::string_view script, std::string* error = nullptr);

}  // namespace klq::library
