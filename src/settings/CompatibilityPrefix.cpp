/*
 * Finds the game folder by parsing the prefix's registry text and following its drive folders.
 * gameDirFromPrefix reads system.reg, looks up AppPath under the plain key and then under the
 * 32-bit one, and turns the answer into a disk path through prefixDrivePath. The parsing helpers
 * fold ASCII letters only, whatever the locale. A step that fails yields an empty string or
 * nullopt, without an error text.
 */
#include "settings/CompatibilityPrefix.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "settings/SettingsStore.h"

namespace klq {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Covers codes up to 0xFFFF, the most that four hex digits can give. 0xE9, for example, takes the
// middle branch and becomes the bytes C3 A9.
void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an escaped text from `at` up to the unescaped `end` character; `at` ends after
// it. nullopt when the text is not closed.
std::optional<std::string> unescape(std::string_view line, std::size_t& at, char end) {
  std::string out;
  while (at < line.size()) {
    char c = line[at++];
    if (c == end) return out;
    if (c != '\\' || at >= line.size()) {
      out += c;
      continue;
    }
    char e = line[at++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case 'x': {
        unsigned code = 0;
        int digits = 0;
        // Takes at most four digits and stops at the first character that is not one, so "\xe9t"
        // is code 0xE9 followed by a plain "t".
        while (digits < 4 && at < line.size() && hexDigit(line[at]) >= 0) {
          code = code * 16 + unsigned(hexDigit(line[at++]));
          ++digits;
        }
        if (digits == 0) out += 'x';
        else appendUtf8(out, code);
        break;
      }
      default: out += e; break;  // "\\", "\"" and anything else stand for themselves
    }
  }
  return std::nullopt;
}

std::string_view trimmedKey(std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string compatibilityPrefix() {
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
  if (const char* home = std::getenv("HOME"); home && *home) return joinPath(home, ".wine");
  return {};
}

std::optional<std::string> prefixRegistryString(std::string_view systemReg,
                                                std::string_view keyPath, std::string_view name) {
  const std::string_view wanted = trimmedKey(keyPath);
  bool inKey = false;
  std::size_t start = 0;
  while (start < systemReg.size()) {
    std::size_t end = systemReg.find('\n', start);
    if (end == std::string_view::npos) end = systemReg.size();
    std::string_view line = systemReg.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      std::size_t at = 1;
      // The text after the closing bracket, a time stamp, is ignored. A header that is not closed
      // gives nullopt and still ends the key before it, so its values are not taken for the wanted
      // key's.
      const auto key = unescape(line, at, ']');
      inKey = key && equalsIgnoringCase(trimmedKey(*key), wanted);
      continue;
    }
    if (!inKey) continue;
    std::string valueName;
    std::size_t at = 0;
    // "@" marks the key's unnamed value. valueName stays empty, so it matches only when the caller
    // asks for an empty name.
    if (line.front() == '@') {
      at = 1;
    } else if (line.front() == '"') {
      at = 1;
      const auto n = unescape(line, at, '"');
      if (!n) continue;
      valueName = *n;
    } else {
      continue;  // comments ("#time=...", ";;") and continued hex lines
    }
    if (!equalsIgnoringCase(valueName, name)) continue;
    if (at >= line.size() || line[at] != '=') continue;
    std::string_view data = line.substr(at + 1);
    if (data.starts_with("str(2):")) data.remove_prefix(7);  // an expandable string
    // The first value with the wanted name decides. Data of another type, such as "dword:", ends
    // the search here instead of looking further.
    if (data.empty() || data.front() != '"') return std::nullopt;
    std::size_t from = 1;
    return unescape(data, from, '"');
  }
  return std::nullopt;
}

// With a mapped drive, "C:\Games\Vael3\" becomes <prefix>/dosdevices/c:/Games/Vael3: the letter is
// lowered to match the folder's name, and outer slashes are dropped so that the join adds exactly
// one. A bare "C:" gives the drive folder itself.
std::string prefixDrivePath(const std::string& prefix, std::string_view windowsPath) {
  if (windowsPath.size() < 2 || windowsPath[1] != ':') return {};
  char letter = windowsPath[0];
  if (letter >= 'A' && letter <= 'Z') letter = char(letter + 32);
  if (letter < 'a' || letter > 'z') return {};
  const std::string drive = prefix + "/dosdevices/" + letter + ":";
  if (!pathExists(drive)) return {};
  std::string rest = toSlashes(std::string(windowsPath.substr(2)));
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string path = rest.empty() ? drive : drive + "/" + rest;
  // The layer's file names ignore letter case, so the recorded path may differ from
  // the disk's spelling.
  return resolveCase(path);
}

std::string gameDirFromPrefix(const std::string& prefix) {
  if (prefix.empty()) return {};
  const std::optional<std::string> text = readFile(joinPath(prefix, "system.reg"));
  if (!text) return {};
  const std::string key(trimmedKey(settingsKeyPath(SettingsKey::Game)));
  std::string wow = key;
  // The 32-bit view sits one level below the first key part, so "Software\Oakrest\..." becomes
  // "Software\Wow6432Node\Oakrest\...".
  if (const std::size_t slash = wow.find('\\'); slash != std::string::npos)
    wow.insert(slash, "\\Wow6432Node");
  for (const std::string& k : {key, wow}) {
    const auto appPath = prefixRegistryString(*text, k, "AppPath");
    if (!appPath || appPath->empty()) continue;
    const std::string dir = prefixDrivePath(prefix, *appPath);
    // A recorded folder that is gone does not end the search; the second key may still name one
    // that exists.
    if (dir.empty() || !isDirectory(dir)) continue;
    std::error_code ec;
    // Resolves the dosdevices link, so the result names the real folder instead of a path through
    // "c:". If that fails, the unresolved path is still usable and is returned.
    const std::filesystem::path canonical = std::filesystem::canonical(dir, ec);
    return ec ? dir : canonical.string();
  }
  return {};
}

}  // namespace klq
