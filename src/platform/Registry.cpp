#include "platform/Registry.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <set>
#include <utility>

namespace klq {

namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00";
const char kOldHeader[] = "REGEDIT4";

const char* const kRoots[] = {"HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                              "HKEY_USERS", "HKEY_CURRENT_CONFIG"};

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('\\', i);
    if (j == std::string_view::npos) j = path.size();
    // Blanks around a component are not part of the key's name, so "a\ b \" and "a\b"
    // name the same key however often the path is read and written.
    std::string_view part = trimBlanks(path.substr(i, j - i));
    if (!part.empty()) out.push_back(part);
    i = j + 1;
  }
  return out;
}

// Lower-case comparison form of a path.
// Stored key paths are always in normalized form, so they compare with a normalized
// path without normalizing them again.
bool samePath(std::string_view stored, std::string_view normalized) {
  return equalsIgnoreCase(stored, normalized);
}

// `key` lies below `parent` (both normalized): "a\b" is below "a".
bool isBelow(std::string_view key, std::string_view parent) {
  return key.size() > parent.size() && key[parent.size()] == '\\' &&
         equalsIgnoreCase(key.substr(0, parent.size()), parent);
}

// Where the next '"' and the next '\\' of a text are, each found again only when passed,
// so that walking a text of many MB from escape to escape stays linear.
class EscapeFinder {
 public:
  explicit EscapeFinder(std::string_view s) : s_(s), quote_(find('"', 0)), slash_(find('\\', 0)) {}
  // The first '"' or '\\' at or after `from` (s.size() when none).
  std::size_t next(std::size_t from) {
    if (quote_ < from) quote_ = find('"', from);
    if (slash_ < from) slash_ = find('\\', from);
    return quote_ < slash_ ? quote_ : slash_;
  }

 private:
  std::size_t find(char c, std::size_t from) const {
    if (from >= s_.size()) return s_.size();
    const void* hit = std::memchr(s_.data() + from, c, s_.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s_.data()) : s_.size();
  }
  std::string_view s_;
  std::size_t quote_, slash_;
};

// Collects small pieces into blocks for the sink; a large piece goes to the sink as it is.
class BlockWriter {
 public:
  explicit BlockWriter(const ByteSink& sink) : sink_(sink) { block_.reserve(kBlock); }
  bool add(std::string_view piece) {
    if (!ok_) return false;
    if (block_.size() + piece.size() <= kBlock) {
      block_.append(piece);
      return true;
    }
    if (!flush()) return false;
    if (piece.size() >= kBlock) return ok_ = sink_(piece);
    block_.append(piece);
    return true;
  }
  bool add(char c) { return add(std::string_view(&c, 1)); }
  bool flush() {
    if (ok_ && !block_.empty()) ok_ = sink_(block_);
    block_.clear();
    return ok_;
  }

 private:
  static constexpr std::size_t kBlock = std::size_t(64) << 10;
  const ByteSink& sink_;
  std::string block_;
  bool ok_ = true;
};

void writeQuoted(BlockWriter& out, std::string_view s) {
  out.add('"');
  EscapeFinder escapes(s);
  std::size_t from = 0;
  for (;;) {
    const std::size_t stop = escapes.next(from);
    out.add(s.substr(from, stop - from));
    if (stop == s.size()) break;
    out.add('\\');
    out.add(s[stop]);
    from = stop + 1;
  }
  out.add('"');
}

// Reads a quoted string starting at s[i] == '"'; i ends after the closing quote.
bool readQuoted(std::string_view s, std::size_t& i, std::string& out) {
  if (i >= s.size() || s[i] != '"') return false;
  ++i;
  out.clear();
  EscapeFinder escapes(s);
  // Plain runs are appended whole: a value can be many MB long.
  std::size_t stop = escapes.next(i);
  if (stop < s.size() && s[stop] == '"') {  // no escape: one exact copy
    out.assign(s.substr(i, stop - i));
    i = stop + 1;
    return true;
  }
  out.reserve(s.size() - i);
  for (;;) {
    out.append(s.substr(i, stop - i));
    i = stop;
    if (i == s.size()) return false;
    char c = s[i++];
    if (c == '"') return true;
    if (i < s.size() && (s[i] == '\\' || s[i] == '"')) c = s[i++];
    out += c;
    stop = escapes.next(i);
  }
}

bool parseHex32(std::string_view s, std::uint32_t& out) {
  if (s.empty() || s.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  out = v;
  return true;
}

// UTF-16LE text whose characters all fit one byte becomes 8-bit text in `converted`
// (true); other text is read as it stands (and UTF-16 then fails to parse).
bool fromUtf16IfMarked(std::string_view text, std::string& converted) {
  if (text.size() < 2 || static_cast<unsigned char>(text[0]) != 0xFF ||
      static_cast<unsigned char>(text[1]) != 0xFE || text.size() % 2 != 0) {
    return false;
  }
  converted.clear();
  converted.reserve(text.size() / 2);
  for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
    if (text[i + 1] != 0) return false;
    converted += text[i];
  }
  return true;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool makeFolders(const std::string& dir) {
  if (dir.empty() || isDirectory(dir)) return true;
  if (!makeFolders(dirName(dir))) return false;
  return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// Files already reported in this process: each is reported once.
std::mutex reportedMutex;
std::set<std::string> reported;

void report(const std::string& file, const std::string& message) {
  {
    std::lock_guard<std::mutex> guard(reportedMutex);
    if (!reported.insert(file).second) return;
  }
  noteFileProblem(message);
}

// Renames a damaged file aside; returns the new name ("" when the rename failed).
std::string moveAside(const std::string& file) {
  std::string base = file + ".damaged-" + timestamp();
  std::string target = base;
  for (int n = 1; pathExists(target); ++n) target = base + "-" + std::to_string(n);
  if (::rename(file.c_str(), target.c_str()) != 0) return {};
  return target;
}

enum class ReadState { Missing, Ok, Damaged, Unreadable };

ReadState readRegistry(const std::string& file, RegistryData& data, std::string* why) {
  data.keys.clear();
  std::string error;
  std::optional<std::string> bytes = readFile(file, &error, kConfigFileLimit);
  if (!bytes) {
    if (!pathExists(file)) return ReadState::Missing;
    if (why) *why = error;
    return ReadState::Unreadable;
  }
  if (!parseOwnedRegistryText(std::move(*bytes), data, why)) return ReadState::Damaged;
  return ReadState::Ok;
}

void reportLeftDamaged(const std::string& file, const std::string& why) {
  report(file, "the settings file " + file + " is damaged (" + why +
                   "); it is left as it is and default settings are used");
}

// Under the lock: moves a damaged file aside (when it still is damaged) and reports it.
void setDamagedFileAside(const std::string& file, const std::string& why) {
  FileLock lock(file);
  RegistryData again;
  std::string why2;
  if (readRegistry(file, again, &why2) != ReadState::Damaged) return;  // replaced meanwhile
  // Without the lock (a read-only folder) the file is not moved, but still reported.
  std::string aside = lock.held() ? moveAside(file) : std::string();
  if (aside.empty()) {
    reportLeftDamaged(file, why);
  } else {
    report(file, "the settings file " + file + " is damaged (" + why + "); it was kept as " +
                     aside + " and default settings are used");
  }
}

}  // namespace

std::string normalizeRegistryPath(std::string_view path) {
  std::vector<std::string_view> parts = components(trimBlanks(path));
  if (parts.empty()) return {};
  std::string out;
  bool rooted = false;
  for (const char* root : kRoots) {
    if (equalsIgnoreCase(parts.front(), root)) {
      out = root;
      rooted = true;
      break;
    }
  }
  if (!rooted) out = kRoots[0];
  for (std::size_t i = rooted ? 1 : 0; i < parts.size(); ++i) {
    out += '\\';
    out += parts[i];
  }
  return out;
}

// ---- RegistryData ----

std::size_t RegistryData::keyPosition(const std::string& normalized) const {
  const std::size_t none = static_cast<std::size_t>(-1);
  if (normalized.empty()) return none;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (indexedKeys_ != keys.size()) {
      keyIndex_.clear();
      keyIndex_.reserve(keys.size());
      for (std::size_t i = 0; i < keys.size(); ++i) keyIndex_.try_emplace(lowerAscii(keys[i].path), i);
      indexedKeys_ = keys.size();
    }
    auto it = keyIndex_.find(lowerAscii(normalized));
    if (it == keyIndex_.end()) return none;
    if (it->second < keys.size() && samePath(keys[it->second].path, normalized)) return it->second;
    indexedKeys_ = none;  // the keys changed behind the index
  }
  return none;
}

const RegistryKey* RegistryData::findKey(std::string_view path) const {
  std::size_t i = keyPosition(normalizeRegistryPath(path));
  return i < keys.size() ? &keys[i] : nullptr;
}

RegistryKey* RegistryData::findKey(std::string_view path) {
  return const_cast<RegistryKey*>(std::as_const(*this).findKey(path));
}

bool RegistryData::keyExists(std::string_view path) const {
  std::string k = normalizeRegistryPath(path);
  if (k.empty()) return false;
  if (keyPosition(k) < keys.size()) return true;
  for (const RegistryKey& key : keys) {
    if (samePath(key.path, k) || isBelow(key.path, k)) return true;
  }
  return false;
}

const RegistryValue* RegistryKey::find(std::string_view name) const {
  const std::size_t none = static_cast<std::size_t>(-1);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (indexedValues != values.size()) {
      valueIndex.clear();
      valueIndex.reserve(values.size());
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].type != RegistryValue::Type::Comment) valueIndex.try_emplace(lowerAscii(values[i].name), i);
      }
      indexedValues = values.size();
    }
    auto it = valueIndex.find(lowerAscii(name));
    if (it == valueIndex.end()) return nullptr;
    const std::size_t i = it->second;
    if (i < values.size() && values[i].type != RegistryValue::Type::Comment &&
        equalsIgnoreCase(values[i].name, name)) {
      return &values[i];
    }
    indexedValues = none;  // the values changed behind the index
  }
  return nullptr;
}

RegistryValue* RegistryKey::find(std::string_view name) {
  return const_cast<RegistryValue*>(std::as_const(*this).find(name));
}

const RegistryValue* RegistryData::findValue(std::string_view path, std::string_view name) const {
  const RegistryKey* key = findKey(path);
  return key ? key->find(name) : nullptr;
}

std::vector<std::string> RegistryData::subkeys(std::string_view path) const {
  std::vector<std::string> out;
  std::string k = normalizeRegistryPath(path);
  if (k.empty()) return out;
  std::set<std::string> seen;
  for (const RegistryKey& key : keys) {
    if (!isBelow(key.path, k)) continue;
    std::string_view rest = std::string_view(key.path).substr(k.size() + 1);
    std::string child(rest.substr(0, rest.find('\\')));
    if (seen.insert(lowerAscii(child)).second) out.push_back(child);
  }
  return out;
}

RegistryKey& RegistryData::createKey(std::string_view path) {
  if (RegistryKey* key = findKey(path)) return *key;
  const bool indexCurrent = indexedKeys_ == keys.size();
  keys.push_back(RegistryKey{normalizeRegistryPath(path), {}});
  if (indexCurrent) {
    keyIndex_.try_emplace(lowerAscii(keys.back().path), keys.size() - 1);
    indexedKeys_ = keys.size();
  }
  return keys.back();
}

namespace {

bool setInKey(RegistryKey& key, RegistryValue value) {
  if (RegistryValue* v = key.find(value.name)) {
    if (v->type == value.type && v->text == value.text && v->dword == value.dword && v->raw == value.raw) {
      return false;
    }
    value.name = v->name;  // keep the stored spelling
    *v = std::move(value);
    return true;
  }
  const bool indexCurrent = key.indexedValues == key.values.size();
  key.values.push_back(std::move(value));
  if (indexCurrent) {
    // Keep the index current instead of rebuilding it at the next lookup.
    if (key.values.back().type != RegistryValue::Type::Comment) {
      key.valueIndex.try_emplace(lowerAscii(key.values.back().name), key.values.size() - 1);
    }
    key.indexedValues = key.values.size();
  }
  return true;
}

}  // namespace

bool RegistryData::setValue(std::string_view path, RegistryValue value) {
  return setInKey(createKey(path), std::move(value));
}

bool RegistryData::deleteValue(std::string_view path, std::string_view name) {
  RegistryKey* key = findKey(path);
  if (!key) return false;
  return std::erase_if(key->values, [&](const RegistryValue& v) {
           return v.type != RegistryValue::Type::Comment && equalsIgnoreCase(v.name, name);
         }) > 0;
}

bool RegistryData::deleteKey(std::string_view path) {
  std::string k = normalizeRegistryPath(path);
  if (k.empty()) return false;
  return std::erase_if(keys, [&](const RegistryKey& key) {
           return samePath(key.path, k) || isBelow(key.path, k);
         }) > 0;
}

std::string RegistryData::toText() const {
  std::size_t size = sizeof kHeader + 2;
  for (const RegistryKey& key : keys) {
    size += key.path.size() + 6;
    for (const RegistryValue& v : key.values) size += v.name.size() + v.text.size() + v.raw.size() + 24;
  }
  std::string out;
  out.reserve(size + size / 16);  // room for escapes
  writeText([&out](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

bool RegistryData::writeText(const ByteSink& sink) const {
  BlockWriter out(sink);
  out.add(kHeader);
  out.add("\r\n");
  for (const RegistryKey& key : keys) {
    out.add("\r\n[");
    out.add(key.path);
    out.add("]\r\n");
    for (const RegistryValue& v : key.values) {
      switch (v.type) {
        case RegistryValue::Type::Comment:
          out.add(v.raw);
          break;
        case RegistryValue::Type::String:
          if (v.name.empty()) out.add('@');
          else writeQuoted(out, v.name);
          out.add('=');
          writeQuoted(out, v.text);
          break;
        case RegistryValue::Type::Dword: {
          char buf[16];
          std::snprintf(buf, sizeof buf, "%08x", v.dword);
          if (v.name.empty()) out.add('@');
          else writeQuoted(out, v.name);
          out.add("=dword:");
          out.add(buf);
          break;
        }
        case RegistryValue::Type::Other:
          out.add(v.raw);
          break;
      }
      out.add("\r\n");
    }
  }
  return out.flush();
}

namespace {

// A value at least this large takes over the storage of a text that the parser owns.
constexpr std::size_t kTakeOverSize = std::size_t(1) << 20;

// The content of a quoted string without escapes that fills `data` ("..."), if it is one.
bool plainQuoted(std::string_view data, std::string_view& content) {
  if (data.size() < 2 || data.front() != '"' || data.back() != '"') return false;
  EscapeFinder escapes(data);
  if (escapes.next(1) != data.size() - 1) return false;
  content = data.substr(1, data.size() - 2);
  return true;
}

// `owned`, when given, holds `input` and may be taken over by a large value.
bool parseText(std::string_view input, std::string* owned, RegistryData& out, std::string* error) {
  out.keys.clear();
  std::string converted;
  const bool wasUtf16 = fromUtf16IfMarked(input, converted);
  std::string_view body = wasUtf16 ? std::string_view(converted) : input;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  if (wasUtf16) owned = nullptr;
  // Views into the text: a value of many MB is copied at most once, into its value.
  std::vector<std::string_view> lines;
  forEachLine(body, [&](std::string_view l) { lines.push_back(l); });
  // After a value took the text over, the lines after it are read from a copy of them;
  // `lineBase` keeps the line numbers of messages those of the file.
  std::string rest;
  std::size_t lineBase = 0;
  bool restart = false;

  auto fail = [&](std::size_t lineNo, const std::string& why) {
    out.keys.clear();
    if (error) *error = "line " + std::to_string(lineBase + lineNo + 1) + ": " + why;
    return false;
  };

  std::size_t i = 0;
  while (i < lines.size() && trimBlanks(lines[i]).empty()) ++i;
  if (i == lines.size()) return true;  // an empty file is an empty registry
  std::string_view head = trimBlanks(lines[i]);
  if (head != kHeader && head != kOldHeader) {
    return fail(i, "the first line is not \"" + std::string(kHeader) + "\"");
  }

  RegistryKey* current = nullptr;
  bool skipping = false;  // inside a "[-key]" section
  for (++i; i < lines.size(); ++i) {
    std::string_view line = trimBlanks(lines[i]);
    if (line.empty()) continue;
    if (line.front() == ';') {
      if (current && !skipping) {
        const bool indexCurrent = current->indexedValues == current->values.size();
        current->values.push_back(RegistryValue{RegistryValue::Type::Comment, {}, {}, 0, std::string(lines[i])});
        if (indexCurrent) current->indexedValues = current->values.size();
      }
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') return fail(i, "a key line does not end with \"]\"");
      std::string_view path = line.substr(1, line.size() - 2);
      bool remove = !path.empty() && path.front() == '-';
      if (remove) path.remove_prefix(1);
      std::vector<std::string_view> parts = components(path);
      bool rooted = false;
      for (const char* root : kRoots) rooted = rooted || (!parts.empty() && equalsIgnoreCase(parts[0], root));
      if (!rooted) return fail(i, "the key does not begin with a registry root");
      if (remove) {
        out.deleteKey(path);
        current = nullptr;
        skipping = true;
      } else {
        current = &out.createKey(path);
        skipping = false;
      }
      continue;
    }
    if (!current && !skipping) return fail(i, "a value stands before the first key");

    RegistryValue value;
    std::size_t p = 0;
    if (line.front() == '@') {
      p = 1;
    } else if (!readQuoted(line, p, value.name)) {
      return fail(i, "the value name is not quoted");
    }
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (p >= line.size() || line[p] != '=') return fail(i, "\"=\" is missing after the value name");
    std::string_view data = trimBlanks(line.substr(p + 1));
    if (data == "-") {
      if (current && !skipping) out.deleteValue(current->path, value.name);
      continue;
    }
    std::string_view content;
    if (owned && data.size() >= kTakeOverSize && plainQuoted(data, content)) {
      // A value of many MB that makes up most of the file keeps the file's storage: the
      // little that follows it is copied instead of the value.
      const char* after = i + 1 < lines.size() ? lines[i + 1].data() : body.data() + body.size();
      const std::size_t afterSize = static_cast<std::size_t>(body.data() + body.size() - after);
      if (afterSize <= content.size() / 4) {
        rest.assign(after, afterSize);
        const std::size_t at = static_cast<std::size_t>(content.data() - owned->data());
        owned->resize(at + content.size());
        owned->erase(0, at);
        value.text = std::move(*owned);
        owned = nullptr;
        lineBase += i + 1;
        lines.clear();
        forEachLine(rest, [&](std::string_view l) { lines.push_back(l); });
        restart = true;
      }
    }
    if (restart) {
      value.type = RegistryValue::Type::String;
    } else if (!data.empty() && data.front() == '"') {
      std::size_t q = 0;
      if (!readQuoted(data, q, value.text) || q != data.size()) {
        return fail(i, "the string value is not closed by a quote");
      }
      value.type = RegistryValue::Type::String;
    } else if (data.size() > 6 && equalsIgnoreCase(data.substr(0, 6), "dword:")) {
      if (!parseHex32(data.substr(6), value.dword)) return fail(i, "the dword value is not 1 to 8 hex digits");
      value.type = RegistryValue::Type::Dword;
    } else if (data.size() >= 4 && equalsIgnoreCase(data.substr(0, 3), "hex")) {
      // Binary and other typed values: kept as they stand, continuation lines included.
      value.type = RegistryValue::Type::Other;
      value.raw = std::string(lines[i]);
      while (trimBlanks(lines[i]).back() == '\\' && i + 1 < lines.size() &&
             !trimBlanks(lines[i + 1]).empty()) {
        ++i;
        value.raw += "\r\n";
        value.raw += lines[i];
      }
    } else {
      return fail(i, "the value is neither a string, a dword nor hex data");
    }
    // A name given twice: the later line wins, as when the file is imported.
    if (current && !skipping) setInKey(*current, std::move(value));
    if (restart) {
      restart = false;
      i = static_cast<std::size_t>(-1);  // the loop goes on at the first line of `rest`
    }
  }
  return true;
}

}  // namespace

bool parseRegistryText(std::string_view input, RegistryData& out, std::string* error) {
  return parseText(input, nullptr, out, error);
}

bool parseOwnedRegistryText(std::string text, RegistryData& out, std::string* error) {
  return parseText(text, &text, out, error);
}

// ---- Registry ----

Registry::Registry(std::string file)
    : file_(file.empty() ? defaultPath() : std::move(file)), cache_(std::make_shared<Cache>()) {}

std::string Registry::defaultPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return joinPath(joinPath(base, "klq-se"), "registry.reg");
}

namespace {

// One held change, replayed on the file's content as it is at the flush.
struct HeldChange {
  enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
  std::string path;
  RegistryValue value;  // SetValue; DeleteValue: its name
};

bool applyHeld(RegistryData& data, const HeldChange& c) {
  switch (c.kind) {
    case HeldChange::Kind::CreateKey:
      if (data.findKey(c.path)) return false;
      data.createKey(c.path);
      return true;
    case HeldChange::Kind::DeleteKey: return data.deleteKey(c.path);
    case HeldChange::Kind::SetValue: return data.setValue(c.path, c.value);
    case HeldChange::Kind::DeleteValue: return data.deleteValue(c.path, c.value.name);
  }
  return false;
}

bool sameValue(const RegistryValue& a, const RegistryValue& b) {
  return a.type == b.type && a.text == b.text && a.dword == b.dword && a.raw == b.raw && a.name == b.name;
}

// What turned `before` into `after`, as changes that can be replayed on other content.
std::vector<HeldChange> differences(const RegistryData& before, const RegistryData& after) {
  using Kind = HeldChange::Kind;
  std::vector<HeldChange> out;
  std::vector<std::string> deleted;
  for (const RegistryKey& key : before.keys)
    if (!after.findKey(key.path)) {
      out.push_back({Kind::DeleteKey, key.path, {}});
      deleted.push_back(key.path);
    }
  for (const RegistryKey& key : after.keys) {
    const RegistryKey* old = before.findKey(key.path);
    for (const std::string& gone : deleted)
      if (old && isBelow(key.path, gone)) old = nullptr;  // went with the key above it
    if (!old) out.push_back({Kind::CreateKey, key.path, {}});
    for (const RegistryValue& v : key.values) {
      if (v.type == RegistryValue::Type::Comment) continue;
      const RegistryValue* was = old ? old->find(v.name) : nullptr;
      if (!was || !sameValue(*was, v)) out.push_back({Kind::SetValue, key.path, v});
    }
    if (!old) continue;
    for (const RegistryValue& v : old->values) {
      if (v.type == RegistryValue::Type::Comment || key.find(v.name)) continue;
      RegistryValue name;
      name.name = v.name;
      out.push_back({Kind::DeleteValue, key.path, std::move(name)});
    }
  }
  return out;
}

}  // namespace

struct Registry::Cache {
  std::mutex mutex;
  bool valid = false;
  bool missing = false;
  struct stat st {};
  std::shared_ptr<const RegistryData> data;
  // Writes held in this process, oldest first; `data` includes them.
  bool holding = false;
  std::vector<HeldChange> held;
};

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

std::shared_ptr<const RegistryData> Registry::snapshot() const {
  struct stat st;
  const bool missing = ::stat(file_.c_str(), &st) != 0;
  std::lock_guard<std::mutex> guard(cache_->mutex);
  if (cache_->valid && cache_->missing == missing && (missing || sameFile(cache_->st, st))) {
    return cache_->data;
  }
  auto data = std::make_shared<RegistryData>();
  std::string why;
  switch (readRegistry(file_, *data, &why)) {
    case ReadState::Missing:
    case ReadState::Ok:
      break;
    case ReadState::Unreadable:
      report(file_, "the settings file " + file_ + " cannot be read (" + why +
                        "); default settings are used");
      data->keys.clear();
      for (const HeldChange& c : cache_->held) applyHeld(*data, c);
      // Not kept: a write must find the file unreadable again and leave it alone.
      cache_->valid = false;
      return data;
    case ReadState::Damaged:
      if (readOnly_) reportLeftDamaged(file_, why);
      else setDamagedFileAside(file_, why);
      data->keys.clear();
      for (const HeldChange& c : cache_->held) applyHeld(*data, c);
      cache_->valid = false;  // moved aside: the next read sees what is there now
      return data;
  }
  for (const HeldChange& c : cache_->held) applyHeld(*data, c);
  // The state seen before the read: a change during the read shows at the next stat.
  cache_->valid = true;
  cache_->missing = missing;
  if (!missing) cache_->st = st;
  cache_->data = data;
  return data;
}

RegistryData Registry::load() const { return *snapshot(); }

template <class Change>
bool Registry::modify(Change&& change) {
  if (holdingWrites()) {
    // Changed in memory only; what changed is kept to be replayed at the flush.
    std::shared_ptr<const RegistryData> view = snapshot();
    auto next = std::make_shared<RegistryData>(*view);
    if (!change(*next)) return true;
    std::vector<HeldChange> changes = differences(*view, *next);
    std::lock_guard<std::mutex> guard(cache_->mutex);
    if (cache_->data == view) cache_->data = std::move(next);
    else cache_->valid = false;  // the file changed meanwhile: the next read replays
    for (HeldChange& c : changes) cache_->held.push_back(std::move(c));
    return true;
  }
  if (readOnly_ || !makeFolders(dirName(file_))) return false;
  FileLock lock(file_);
  if (!lock.held()) return false;
  RegistryData data;
  std::string why;
  // Under the lock the file is as the kept content says when it has not changed since.
  std::shared_ptr<const RegistryData> kept;
  bool owned = false;
  struct stat keptStat;
  {
    std::lock_guard<std::mutex> guard(cache_->mutex);
    if (cache_->valid && !cache_->missing && ::stat(file_.c_str(), &keptStat) == 0 &&
        sameFile(cache_->st, keptStat)) {
      kept = cache_->data;
      // Nobody else holds it: change it where it is instead of copying a large file.
      owned = kept.use_count() == 2;
      if (owned) {
        cache_->valid = false;
        cache_->data.reset();
      }
    }
  }
  if (kept && owned) {
    // Made non-const by snapshot() or writeAndKeep(), and no one else can see it now.
    RegistryData& mine = const_cast<RegistryData&>(*kept);
    if (change(mine)) return writeAndKeep(std::move(mine));
    std::lock_guard<std::mutex> guard(cache_->mutex);
    if (!cache_->valid) {
      cache_->valid = true;
      cache_->missing = false;
      cache_->st = keptStat;
      cache_->data = std::move(kept);
    }
    return true;
  }
  if (kept) {
    data = *kept;
    if (!change(data)) return true;
    return writeAndKeep(std::move(data));
  }
  switch (readRegistry(file_, data, &why)) {
    case ReadState::Missing:
    case ReadState::Ok:
      break;
    case ReadState::Unreadable:
      return false;  // never replace what could not be read
    case ReadState::Damaged: {
      std::string aside = moveAside(file_);
      if (aside.empty()) return false;
      report(file_, "the settings file " + file_ + " is damaged (" + why + "); it was kept as " +
                        aside + " and default settings are used");
      data.keys.clear();
      break;
    }
  }
  if (!change(data)) return true;  // nothing to change
  return writeAndKeep(std::move(data));
}

bool Registry::writeAndKeep(RegistryData data) {
  if (!writeFileAtomic(file_, [&data](const ByteSink& sink, std::string*) { return data.writeText(sink); }))
    return false;
  // What was written is what the next read would parse.
  struct stat st;
  std::lock_guard<std::mutex> guard(cache_->mutex);
  cache_->valid = ::stat(file_.c_str(), &st) == 0;
  cache_->missing = false;
  cache_->st = st;
  cache_->data = std::make_shared<RegistryData>(std::move(data));
  return true;
}

bool Registry::update(const std::function<bool(RegistryData&)>& change) {
  return modify([&](RegistryData& d) { return change(d); });
}

void Registry::holdWrites() {
  std::lock_guard<std::mutex> guard(cache_->mutex);
  cache_->holding = true;
}

bool Registry::holdingWrites() const {
  std::lock_guard<std::mutex> guard(cache_->mutex);
  return cache_->holding;
}

bool Registry::flush() {
  std::vector<HeldChange> held;
  {
    std::lock_guard<std::mutex> guard(cache_->mutex);
    held = cache_->held;
  }
  if (held.empty()) return true;
  bool holding;
  {
    std::lock_guard<std::mutex> guard(cache_->mutex);
    holding = cache_->holding;
    cache_->holding = false;
    cache_->held.clear();
    cache_->valid = false;
  }
  // Replayed on the file as it is now, under its lock.
  const bool ok = modify([&](RegistryData& d) {
    bool changed = false;
    for (const HeldChange& c : held) changed = applyHeld(d, c) || changed;
    return changed;
  });
  std::lock_guard<std::mutex> guard(cache_->mutex);
  cache_->holding = holding;
  if (!ok) {
    held.insert(held.end(), std::make_move_iterator(cache_->held.begin()), std::make_move_iterator(cache_->held.end()));
    cache_->held = std::move(held);
    cache_->valid = false;
  }
  return ok;
}

bool Registry::endHold() {
  const bool ok = flush();
  std::lock_guard<std::mutex> guard(cache_->mutex);
  cache_->holding = false;
  return ok;
}

bool Registry::keyExists(std::string_view path) const { return snapshot()->keyExists(path); }

bool Registry::openKey(std::string_view path, bool create) {
  if (normalizeRegistryPath(path).empty()) return false;
  if (keyExists(path)) return true;
  if (!create) return false;
  modify([&](RegistryData& d) {
    if (d.keyExists(path)) return false;
    d.createKey(path);
    return true;
  });
  return keyExists(path);
}

std::vector<std::string> Registry::subkeys(std::string_view path) const {
  return snapshot()->subkeys(path);
}

bool Registry::valueExists(std::string_view path, std::string_view name) const {
  return snapshot()->findValue(path, name) != nullptr;
}

std::optional<std::string> Registry::readString(std::string_view path, std::string_view name) const {
  std::shared_ptr<const RegistryData> d = snapshot();
  const RegistryValue* v = d->findValue(path, name);
  if (!v || v->type != RegistryValue::Type::String) return std::nullopt;
  return v->text;
}

std::optional<std::int32_t> Registry::readInt32(std::string_view path, std::string_view name) const {
  std::shared_ptr<const RegistryData> d = snapshot();
  const RegistryValue* v = d->findValue(path, name);
  if (!v || v->type != RegistryValue::Type::Dword) return std::nullopt;
  return static_cast<std::int32_t>(v->dword);
}

std::optional<bool> Registry::readBool(std::string_view path, std::string_view name) const {
  std::optional<std::int32_t> v = readInt32(path, name);
  if (!v) return std::nullopt;
  return *v != 0;
}

bool Registry::writeString(std::string_view path, std::string_view name, std::string_view value) {
  // A line break cannot stand inside a string line of the file.
  if (normalizeRegistryPath(path).empty() || value.find_first_of("\r\n") != std::string_view::npos ||
      name.find_first_of("\r\n") != std::string_view::npos) {
    return false;
  }
  RegistryValue v;
  v.type = RegistryValue::Type::String;
  v.name = std::string(name);
  v.text = std::string(value);
  return modify([&](RegistryData& d) { return d.setValue(path, v); });
}

bool Registry::writeInt32(std::string_view path, std::string_view name, std::int32_t value) {
  if (normalizeRegistryPath(path).empty() || name.find_first_of("\r\n") != std::string_view::npos) {
    return false;
  }
  RegistryValue v;
  v.type = RegistryValue::Type::Dword;
  v.name = std::string(name);
  v.dword = static_cast<std::uint32_t>(value);
  return modify([&](RegistryData& d) { return d.setValue(path, v); });
}

bool Registry::writeBool(std::string_view path, std::string_view name, bool value) {
  return writeInt32(path, name, value ? 1 : 0);
}

bool Registry::deleteValue(std::string_view path, std::string_view name) {
  return modify([&](RegistryData& d) { return d.deleteValue(path, name); });
}

bool Registry::deleteKey(std::string_view path) {
  return modify([&](RegistryData& d) { return d.deleteKey(path); });
}

}  // namespace klq
