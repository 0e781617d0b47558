#pragma once
// An open document of the language server: the client's text held in the code page of
// scripts, one byte per character. A character the code page cannot hold becomes one
// unknown byte; its code point is kept beside the text, so that positions in the client's
// units stay exact and the place can be reported.
//
// Positions are (line, character) from 0, the character counted in the client's units:
// UTF-8 bytes or UTF-16 code units. Lines end at CR LF, LF or CR.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace klq {
class CodePage;
}

namespace klq::lsp {

enum class PositionEncoding { Utf8, Utf16 };

struct Position {
  long line = 0;
  long character = 0;
};

class LspDocument {
 public:
  // The byte that stands in for a character the code page cannot hold.
  static constexpr char kUnknownByte = '?';

  LspDocument(const CodePage& page, PositionEncoding encoding) : page_(page), encoding_(encoding) {}

  // Replaces the whole text with UTF-8 `utf8`.
  void setText(std::string_view utf8);
  // Replaces the text between two positions (clamped to the text) with UTF-8 `utf8`.
  void replace(Position from, Position to, std::string_view utf8);

  const std::string& bytes() const { return bytes_; }
  // The characters the code page could not hold: byte offset and code point, in order.
  const std::vector<std::pair<std::size_t, char32_t>>& unknowns() const { return unknowns_; }

  // Byte offset of a position (clamped: past the line's end gives the line's end).
  std::size_t offsetOf(Position p) const;
  // Position of a byte offset.
  Position positionOf(std::size_t offset) const;
  // Byte offset where line `line` (from 0) starts; the text's size past the last line.
  std::size_t lineStart(long line) const;
  // Byte offset where the line's break (or the text) begins.
  std::size_t lineEnd(long line) const;
  long lineCount() const { return static_cast<long>(lineStarts_.size()); }
  // The client's units of the character at byte `offset`.
  int unitsAt(std::size_t offset) const;

 private:
  // Appends `utf8` converted to `out`; the unknown characters go to `found` with their
  // offsets counted from `base`.
  void convert(std::string_view utf8, std::string& out, std::vector<std::pair<std::size_t, char32_t>>& found,
               std::size_t base) const;
  void indexLines();
  int unitsOf(char32_t cp) const;

  const CodePage& page_;
  PositionEncoding encoding_;
  std::string bytes_;
  std::vector<std::pair<std::size_t, char32_t>> unknowns_;
  std::vector<std::size_t> lineStarts_{0};
};

}  // namespace klq::lsp
