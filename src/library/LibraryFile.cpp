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

int unstorableLine(std::string_view text) {
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      continue;
    }
    if (c != '\\' || i + 1 == text.size()) continue;
    // What follows once the CRs are gone: another backslash, or the line break's pair.
    size_t next = i + 1;
    while (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && (text[next] == '\\' || text[next] == '\n')) return line;
  }
  return 0;
}

LibraryFile parseLibraryFile(std::string_view bytes) {
  // One pass over the lines without a list of them: a plain script of millions of lines
  // costs no more than itself.
  LibraryFile f;
  std::string* const values[] = {&f.title, &f.description, &f.script};
  const std::string_view keys[] = {kTitle, kDescription, kScript};
  bool found[3] = {};
  int left = 3;
  klq::forEachLine(bytes, [&](std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return true;
    for (int k = 0; k < 3; ++k) {
      if (found[k] || !klq::equalsIgnoreCase(line.substr(0, eq), keys[k])) continue;
      found[k] = true;
      values[k]->assign(line.substr(eq + 1));
      --left;
    }
    return left > 0;
  });
  return f;
}

void forEachLibraryFilePiece(std::string_view title, std::string_view description, std::string_view script,
                             const std::function<void(std::string_view)>& out) {
  const std::string titleLine = oneLine(title);
  if (!titleLine.empty()) {
    out(kTitle);
    out("=");
    out(titleLine);
    out("\r\n");
  }
  // The multi-line values are encoded in blocks, never whole.
  std::string block;
  auto encoded = [&](std::string_view key, std::string_view text) {
    if (text.find_first_not_of('\r') == std::string_view::npos) return;  // encodes to nothing
    out(key);
    out("=");
    constexpr size_t kBlock = size_t(1) << 16;
    for (size_t at = 0; at < text.size(); at += kBlock) {
      block = encodeMultiline(text.substr(at, kBlock));
      out(block);
    }
    out("\r\n");
  };
  encoded(kDescription, description);
  encoded(kScript, script);
}

std::vector<std::string> itemScriptLines(std::string_view fileBytes) {
  const LibraryFile file = parseLibraryFile(fileBytes);
  if (file.script.empty()) return klq::splitLines(fileBytes);
  return klq::splitLines(file.decodedScript());
}

std::string libraryFileBytes(std::string_view title, std::string_view description,
                             std::string_view script) {
  std::string out;
  forEachLibraryFilePiece(title, description, script, [&out](std::string_view piece) { out += piece; });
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
  for (const auto& [text, name] : {std::pair{description, "description"}, std::pair{script, "script"}}) {
    if (const int line = unstorableLine(text)) {
      if (error)
        *error = "line " + std::to_string(line) + " of the " + name +
                 " holds two backslashes in a row or ends with a backslash, which the library file would "
                 "read back as a line break";
      return false;
    }
  }
  return klq::writeFileAtomic(
      path,
      [&](const klq::ByteSink& sink, std::string*) {
        bool ok = true;
        forEachLibraryFilePiece(title, description, script, [&](std::string_view piece) {
          ok = ok && sink(piece);
        });
        return ok;
      },
      error);
}

}  // namespace klq::library
