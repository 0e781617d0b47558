#include "library/LibraryFile.h"

#include "editor/KlqFile.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace klq::library {

namespace {
constexpr std::string_view kTitle = "Title";
constexpr std::string_view kDescription = "Description";
constexpr std::string_view kScript = "Script";

void appendLine(std::string& out, std::string_view key, std::string_view value) {
  if (value.empty()) return;
  out += key;
  out += '=';
  out += value;
  out += "\r\n";
}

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

LibraryFile parseLibraryFile(std::string_view bytes) {
  const std::vector<std::string> lines = klq::splitLines(bytes);
  LibraryFile f;
  f.title = klq::headerValue(lines, kTitle);
  f.description = klq::headerValue(lines, kDescription);
  f.script = klq::headerValue(lines, kScript);
  return f;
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
  // A binary or UTF-16 file is no item (cut at the byte, a save would lose the rest).
  const auto bytes = klq::readScriptFile(path, error);
  if (!bytes) return std::nullopt;
  return parseLibraryFile(*bytes);
}

bool writeLibraryFile(const std::string& path, std::string_view title, std::string_view description,
                      std::string_view script, std::string* error) {
  return klq::writeFileAtomic(path, libraryFileBytes(title, description, script), error);
}

}  // namespace klq::library
