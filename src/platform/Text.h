#pragma once
// Byte-string helpers for 8-bit code page text. Letter case rules here are ASCII only.
#include <string>
#include <string_view>
#include <vector>

namespace klq {

inline char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char toUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Byte-wise comparison after folding ASCII capitals: <0, 0, >0.
int compareIgnoreCase(std::string_view a, std::string_view b);

// Splits text into lines the way a text file reader does: CR LF, LF or a lone CR end a
// line; a final line break does not start another line; "" gives no lines.
std::vector<std::string> splitLines(std::string_view text);

// Joins lines, each followed by CR LF (the editor's and the files' line end).
std::string joinLinesCrLf(const std::vector<std::string>& lines);

// joinLinesCrLf(splitLines(text)) in one pass: the text as the editor holds a file
// read from it, every line followed by CR LF.
std::string linesCrLf(std::string_view text);

// Two consecutive backslashes in a stored text stand for a line break (CR LF).
std::string unescape(std::string_view text);

// Strict decimal integer: optional sign, at least one digit, nothing else, fits 32 bits.
bool parseInt32(std::string_view s, int& out);

}  // namespace klq
