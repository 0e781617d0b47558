/*
 * Turns a library item into the bytes of its file and back. Writing encodes the texts into key
 * lines; reading splits the bytes into lines and keeps the values as stored, so a caller decodes
 * them when it needs plain text. The file writer first checks that both multi-line texts survive
 * the round trip, because the byte builder makes no such check.
 */
#include "library/LibraryFile.h"

#include "editor/KlqFile.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <utility>

namespace klq::library {

namespace {
constexpr std::string_view kTitle = "Title";
constexpr std::string_view kDescription = "Description";
constexpr std::string_view kScript = "Script";

// An empty value adds no line, so an item with three empty texts gives zero bytes.
void appendLine(std::string& out, std::string_view key, std::string_view value) {
  if (value.empty()) return;
  out += key;
  out += '=';
  out += value;
  out += "\r\n";
}

// Skipping the CR of a CR LF leaves the LF to supply the blank: a CR LF gives one blank, two LFs
// give two.
std::string oneLine(std::string_view title) {
  std::string out;
  out.reserve(title.size());
  for (size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    if (c == '\r' && i + 1 < title.size() && title[i + 1] == '\n') continue;  // CR LF: one blank
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}
}  // namespace

std::string LibraryFile::decodedDescription() const { return decodeMultiline(description); }
std::string LibraryFile::decodedScript() const { return decodeMultiline(script); }

std::string encodeMultiline(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

std::string decodeMultiline(std::string_view value) { return klq::unescape(value); }

// Example: a line "a\" before a line break would be stored as "a" and three backslashes. Decoding
// pairs the first two, so the break would come back ahead of the backslash. CRs are skipped in the
// look-ahead because encodeMultiline() drops them and so joins their neighbours.
int unstorableLine(std::string_view text) {
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      continue;
    }
    // A backslash that is the last character of the text has nothing to pair with, so it can be
    // stored.
    if (c != '\\' || i + 1 == text.size()) continue;
    // What follows once the CRs are gone: another backslash, or the line break's pair.
    size_t next = i + 1;
    while (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && (text[next] == '\\' || text[next] == '\n')) return line;
  }
  return 0;
}

LibraryFile parseLibraryFile(std::string_view bytes) {
  const std::vector<std::string> lines = klq::splitLines(bytes);
  LibraryFile f;
  f.title = klq::headerValue(lines, kTitle);
  f.description = klq::headerValue(lines, kDescription);
  f.script = klq::headerValue(lines, kScript);
  return f;
}

std::vector<std::string> itemScriptLines(std::string_view fileBytes) {
  const LibraryFile file = parseLibraryFile(fileBytes);
  if (file.script.empty()) return klq::splitLines(fileBytes);
  return klq::splitLines(file.decodedScript());
}

std::string libraryFileBytes(std::string_view title, std::string_view description,
                             std::string_view script) {
  std::string out;
  appendLine(out, kTitle, oneLine(title));
  appendLine(out, kDescription, encodeMultiline(description));
  appendLine(out, kScript, encodeMultiline(script));
  return out;
}

std::optional<LibraryFile> readLibraryFile(const std::string& path, std::string* error) {
  const auto bytes = klq::readFile(path, error);
  if (!bytes) return std::nullopt;
  return parseLibraryFile(*bytes);
}

bool writeLibraryFile(const std::string& path, std::string_view title, std::string_view description,
                      std::string_view script, std::string* error) {
  // The description is checked first, so its line is the one reported when both texts fail. The
  // title is stored without this encoding and needs no check.
  for (const auto& [text, name] : {std::pair{description, "description"}, std::pair{script, "script"}}) {
    if (const int line = unstorableLine(text)) {
      if (error)
        *error = "line " + std::to_string(line) + " of the " + name +
                 " holds two backslashes in a row or ends with a backslash, which the library file would "
                 "read back as a line break";
      return false;
    }
  }
  return klq::writeFileAtomic(path, libraryFileBytes(title, description, script), error);
}

}  // namespace klq::library
