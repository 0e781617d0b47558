#pragma once
// INI files as the program's data files use them: "[Section]" heads, "Key=Value" lines.
// Section and key names match ignoring ASCII case; a value is the rest of the line after
// the first "=", trimmed of blanks, with one pair of matching quotes (' or ") dropped.
// An empty value is a value; an absent section or key gives the caller's default.
// Bytes are 8-bit code page text and are never converted. Lines that are not section
// heads or key lines (comments beginning with ';', blank or malformed lines) are kept
// as they are when the file is written back, but never read as keys.
//
// When a key appears more than once in a section, or a section more than once in the
// file, the first occurrence is the one read and the one written.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace klq {

class IniFile {
 public:
  IniFile();
  // Reads the file at `path`; a missing or unreadable file reads as empty.
  explicit IniFile(std::string path);
  // Parses bytes; path() stays empty, so save() needs a path.
  static IniFile fromBytes(std::string_view bytes);

  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }
  // Re-reads path(); a missing or unreadable file reads as empty. A file that exists
  // but is refused (not a regular file, larger than kConfigFileLimit, unreadable) is
  // noted with noteFileProblem and its reason kept in readError().
  void reload();
  const std::string& readError() const { return readError_; }

  bool sectionExists(std::string_view section) const;
  bool valueExists(std::string_view section, std::string_view key) const;
  // The value when the key is present (possibly empty), nullopt otherwise.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  std::string readString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // Whole decimal number; a value that is not one gives the fallback.
  int readInt(std::string_view section, std::string_view key, int fallback) const;
  // "0" is false, any other whole number is true; anything else gives the fallback.
  bool readBool(std::string_view section, std::string_view key, bool fallback) const;

  // Section names in file order, each name once (as first written).
  std::vector<std::string> sections() const;
  // Key names of the section in file order, each name once (as first written).
  std::vector<std::string> keys(std::string_view section) const;
  // Every key line of the section (of every head with that name), in file order, as
  // (key, value) pairs; duplicate keys are all listed with their own values.
  std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;
  // The raw lines of the section in file order (key lines, comments, other text),
  // without blank lines.
  std::vector<std::string> sectionLines(std::string_view section) const;

  // Sets a value, replacing the first occurrence of the key or adding it at the end of
  // the section (the section is added at the end of the file when missing). A value
  // that would not read back as written (surrounding blanks or quotes) is written in
  // double quotes. Returns false, changing nothing, when a name or the value holds a
  // line break or a name cannot be read back (empty, holds "=" in a key, "]" in a
  // section name, or begins with ';' or '[' ).
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  bool writeInt(std::string_view section, std::string_view key, int value);
  bool writeBool(std::string_view section, std::string_view key, bool value);
  // Removes every head of the section with its lines. True when something was removed.
  bool eraseSection(std::string_view section);
  // Removes every line of the key in the section. True when something was removed.
  bool deleteKey(std::string_view section, std::string_view key);

  // The file's text: the lines as read or changed, each ended by CR LF.
  std::string toBytes() const;
  // Writes toBytes() to path() atomically. False with the reason in `error` when the
  // path is empty or the write fails; the file on disk is then unchanged.
  bool save(std::string* error = nullptr) const;

  bool modified() const { return modified_; }

 private:
  struct Line {
    std::string raw;
    bool isKey = false;
    std::string key;    // as written, trimmed
    std::string value;  // as read
  };
  struct Section {
    bool hasHead = true;  // false only for the lines before the first head
    std::string name;     // as written, trimmed
    std::vector<Line> lines;
    // lower-case key -> index of its first line
    std::unordered_map<std::string, std::size_t> keyIndex;
  };

  void parse(std::string_view bytes);
  void rebuildIndex();
  // Indices of the sections with this name, in file order.
  const std::vector<std::size_t>* findSections(std::string_view section) const;
  const Line* findLine(std::string_view section, std::string_view key) const;

  std::string path_;
  std::vector<Section> sections_;
  // lower-case section name -> section indices
  std::unordered_map<std::string, std::vector<std::size_t>> index_;
  bool modified_ = false;
  bool bom_ = false;
  std::string readError_;
};

// Parses one line of an INI file as a key line: false when the line is not one.
bool parseIniKeyLine(std::string_view line, std::string& key, std::string& value);
// Trims blanks and drops one pair of matching surrounding quotes.
std::string iniValueFromText(std::string_view text);

}  // namespace klq
