#pragma once
// Conversion between the 8-bit code page of script files and the editor's UTF-8.
// Single-byte pages only: every byte maps to one character, so reading never fails;
// writing reports the first character the page cannot hold instead of guessing.
#include <cstddef>
#include <string>
#include <string_view>

namespace klq {

class SettingsStore;

class CodePage {
 public:
  // The page for a settings name such as "windows-1252" (letter case and "-"/"_"
  // ignored; "cp1252" also accepted). nullptr for an unknown name.
  static const CodePage* byName(std::string_view name);
  // The page the "CodePage" setting names when it is absent (windows-1252).
  static const CodePage& standard();
  // byName(name), or the standard page when the name is unknown or empty.
  static const CodePage& byNameOrStandard(std::string_view name);
  // The page of the "CodePage" setting as stored now: the one source every window and
  // command converts with.
  static const CodePage& ofSettings(const SettingsStore& settings);

  const char* name() const { return name_; }

  std::string toUtf8(std::string_view bytes) const;

  // Converts UTF-8 text to the page. On the first character that the page cannot
  // hold (or a malformed UTF-8 sequence) returns false and sets *badOffset to that
  // character's byte offset in `utf8`; `out` is then incomplete.
  bool fromUtf8(std::string_view utf8, std::string& out, size_t* badOffset = nullptr) const;
  // The same where a text must go through whole (the program's own texts): each
  // character the page cannot hold becomes "?".
  std::string fromUtf8Lossy(std::string_view utf8) const;

  // Double-byte lead bytes: none on the single-byte pages this program supports.
  bool isLeadByte(unsigned char) const { return false; }

  // Unicode code point of a byte.
  char32_t toUnicode(unsigned char b) const { return b < 0x80 ? b : high_[b - 0x80]; }

  CodePage(const char* name, const char16_t* high);

 private:
  const char* name_;
  const char16_t* high_;  // code points of bytes 0x80..0xFF
  unsigned char reverseLatin1_[256];  // byte for U+0080..U+00FF, 0 when none
};

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t cp);

// Decodes the UTF-8 character at `i`; advances i. Returns 0xFFFFFFFF on a malformed sequence.
char32_t decodeUtf8(std::string_view s, size_t& i);

}  // namespace klq
