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
// left, becomes CR LF and a single backslash stays. A text holding two backslashes
// therefore comes back with a line break in their place.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// The values of a file's bytes (lines end at CR LF, LF or a lone CR).
LibraryFile parseLibraryFile(std::string_view bytes);

// The bytes the editor writes for an item. The texts are decoded (line breaks as CR LF
// or LF); the title is one line: a line break in it becomes a blank, so it can never
// start a line of its own.
std::string libraryFileBytes(std::string_view title, std::string_view description,
                             std::string_view script);

// The same bytes handed to `out` in pieces, so that a large item is never held whole.
void forEachLibraryFilePiece(std::string_view title, std::string_view description, std::string_view script,
                             const std::function<void(std::string_view)>& out);

// Reads and parses a file; nullopt (with the reason in `error`) when it cannot be read.
std::optional<LibraryFile> readLibraryFile(const std::string& path, std::string* error = nullptr);

// Writes an item atomically (the old file stays whole when the write fails); false with
// the reason in `error`.
bool writeLibraryFile(const std::string& path, std::string_view title, std::string_view description,
                      std::string_view script, std::string* error = nullptr);

}  // namespace klq::library
