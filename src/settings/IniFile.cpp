/*
 * Holds an INI file as raw lines grouped by section, with the parsed key and value beside each key
 * line, so an edit changes only the lines it touches and comments survive a rewrite. parse fills
 * sections_, and rebuildIndex derives the lower-case lookups from it: section name to positions,
 * and key to line. Readers and writers go through these lookups, so whatever moves a line or
 * section must call rebuildIndex afterwards. Edits stay in memory until save writes the text that
 * toBytes joins together.
 */
#include "settings/IniFile.h"

#include "platform/Files.h"
#include "platform/Text.h"

namespace klq {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool hasLineBreak(std::string_view s) {
  return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos;
}

// A section head: "[name]" after blanks; the name is what stands before the first "]".
bool parseHead(std::string_view line, std::string& name) {
  std::string_view t = trimBlanks(line);
  if (t.empty() || t.front() != '[') return false;
  std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  // Text after the bracket is ignored here but survives in the raw line. For "[abc]" close is 4,
  // so three characters are taken from position 1.
  name = std::string(trimBlanks(t.substr(1, close - 1)));
  return true;
}

}  // namespace

std::string iniValueFromText(std::string_view text) {
  std::string_view v = trimBlanks(text);
  // One matching pair of quotes goes, and blanks inside it stay. The size test keeps a lone quote,
  // which would otherwise match itself, as the value.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return std::string(v);
}

bool parseIniKeyLine(std::string_view line, std::string& key, std::string& value) {
  std::string_view t = trimBlanks(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". A ";" later in the
  // line is not a comment: "a=1 ; x" has the value "1 ; x".
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view k = trimBlanks(t.substr(0, eq));
  if (k.empty()) return false;
  key = std::string(k);
  value = iniValueFromText(t.substr(eq + 1));
  return true;
}

// Parsing nothing still creates the section without a head, so sections_ is never empty;
// writeString relies on that when it calls back().
IniFile::IniFile() { parse({}); }

IniFile::IniFile(std::string path) : path_(std::move(path)) { reload(); }

IniFile IniFile::fromBytes(std::string_view bytes) {
  IniFile ini;
  ini.parse(bytes);
  return ini;
}

// Drops unsaved edits. A file that does not exist counts as empty and leaves readError_ empty;
// only a failed read sets it.
void IniFile::reload() {
  std::optional<std::string> bytes;
  readError_.clear();
  if (!path_.empty() && pathExists(path_)) {
    // A configuration file: only a regular file of a sensible size is read, so a name
    // that leads to a device, a FIFO or a huge file cannot hang or flood the program.
    bytes = readFile(path_, &readError_, kConfigFileLimit);
    if (!bytes) noteFileProblem("the file " + path_ + " is not read (" + readError_ + "); its defaults are used");
  }
  parse(bytes ? std::string_view(*bytes) : std::string_view());
  modified_ = false;
}

void IniFile::parse(std::string_view bytes) {
  // A UTF-8 byte order mark would hide the first section head; it is kept for writing.
  bom_ = bytes.substr(0, 3) == "\xEF\xBB\xBF";
  if (bom_) bytes.remove_prefix(3);
  sections_.clear();
  // Collects the lines before the first head. It has no name to be found by, so keys there are
  // written back but no lookup reaches them.
  sections_.push_back(Section{false, "", {}, {}});
  for (std::string& raw : splitLines(bytes)) {
    std::string name;
    if (parseHead(raw, name)) {
      sections_.push_back(Section{true, name, {}, {}});
      sections_.back().lines.push_back(Line{std::move(raw), false, {}, {}});  // the head
      continue;
    }
    Line line;
    line.isKey = parseIniKeyLine(raw, line.key, line.value);
    // Moved only after parseIniKeyLine has read the text.
    line.raw = std::move(raw);
    sections_.back().lines.push_back(std::move(line));
  }
  rebuildIndex();
}

void IniFile::rebuildIndex() {
  index_.clear();
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    Section& s = sections_[i];
    s.keyIndex.clear();
    for (std::size_t j = 0; j < s.lines.size(); ++j) {
      // emplace leaves an existing entry alone, so the first of several equal keys in a section is
      // the one found.
      if (s.lines[j].isKey) s.keyIndex.emplace(lowerAscii(s.lines[j].key), j);
    }
    // Sections whose names differ only in case share one entry, with their positions in file
    // order.
    if (s.hasHead) index_[lowerAscii(s.name)].push_back(i);
  }
}

// The result points into index_ and must not be used after rebuildIndex. When not null it holds at
// least one position.
const std::vector<std::size_t>* IniFile::findSections(std::string_view section) const {
  auto it = index_.find(lowerAscii(trimBlanks(section)));
  return it == index_.end() ? nullptr : &it->second;
}

// Same-named sections are searched in file order and the first hit wins: with x=1 under [A] and
// X=2 under a later [a], the result is the line with 1.
const IniFile::Line* IniFile::findLine(std::string_view section, std::string_view key) const {
  const auto* found = findSections(section);
  if (!found) return nullptr;
  std::string lk = lowerAscii(trimBlanks(key));
  for (std::size_t i : *found) {
    const Section& s = sections_[i];
    auto it = s.keyIndex.find(lk);
    if (it != s.keyIndex.end()) return &s.lines[it->second];
  }
  return nullptr;
}

bool IniFile::sectionExists(std::string_view section) const {
  return findSections(section) != nullptr;
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
  return findLine(section, key) != nullptr;
}

// Tells a missing key (nullopt) from a key with an empty value, which readString with an empty
// fallback cannot.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const Line* line = findLine(section, key);
  if (!line) return std::nullopt;
  return line->value;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const Line* line = findLine(section, key);
  return line ? line->value : std::string(fallback);
}

int IniFile::readInt(std::string_view section, std::string_view key, int fallback) const {
  const Line* line = findLine(section, key);
  int v = 0;
  if (line && parseInt32(line->value, v)) return v;
  return fallback;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
  const Line* line = findLine(section, key);
  int v = 0;
  // Nonzero numbers count as true, so "2" is true; text that parseInt32 refuses gives the
  // fallback.
  if (line && parseInt32(line->value, v)) return v != 0;
  return fallback;
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> out;
  for (const Section& s : sections_) {
    if (!s.hasHead) continue;
    const auto* same = findSections(s.name);
    // Comparing addresses lists a repeated section once, at its first place and in its first
    // spelling: [A], [b], [a] gives A, b.
    if (same && &sections_[same->front()] == &s) out.push_back(s.name);
  }
  return out;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  const auto* found = findSections(section);
  if (!found) return out;
  std::unordered_map<std::string, bool> seen;
  for (std::size_t i : *found) {
    for (const Line& l : sections_[i].lines) {
      // A key repeated in another case or in a later section of the same name is listed once, as
      // first spelled.
      if (l.isKey && seen.emplace(lowerAscii(l.key), true).second) out.push_back(l.key);
    }
  }
  return out;
}

// Unlike keys, keeps repeated keys, including those that findLine never reaches.
std::vector<std::pair<std::string, std::string>> IniFile::entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  const auto* found = findSections(section);
  if (!found) return out;
  for (std::size_t i : *found) {
    for (const Line& l : sections_[i].lines) {
      if (l.isKey) out.emplace_back(l.key, l.value);
    }
  }
  return out;
}

std::vector<std::string> IniFile::sectionLines(std::string_view section) const {
  std::vector<std::string> out;
  const auto* found = findSections(section);
  if (!found) return out;
  for (std::size_t i : *found) {
    const auto& lines = sections_[i].lines;
    for (std::size_t j = 1; j < lines.size(); ++j) {  // line 0 is the head
      if (!trimBlanks(lines[j].raw).empty()) out.push_back(lines[j].raw);
    }
  }
  return out;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view sec = trimBlanks(section), k = trimBlanks(key);
  // Refuses names and values that would not read back as the same entry: a line break would split
  // the line, "]" would end the section name early, "=" would cut the key, and a leading ";" or
  // "[" would stop the line from being a key.
  if (sec.empty() || k.empty() || hasLineBreak(section) || hasLineBreak(key) ||
      hasLineBreak(value) || sec.find(']') != std::string_view::npos ||
      k.find('=') != std::string_view::npos || k.front() == ';' || k.front() == '[') {
    return false;
  }
  // Quote what the reader would otherwise change: surrounding blanks or quotes.
  std::string stored(value);
  // The reader strips one pair of quotes, so one is added: the value "x" with its quotes is stored
  // as ""x"" and reads back unchanged.
  if (iniValueFromText(stored) != value) stored = "\"" + stored + "\"";

  const auto* found = findSections(sec);
  std::string lk = lowerAscii(k);
  if (found) {
    for (std::size_t i : *found) {
      Section& s = sections_[i];
      auto it = s.keyIndex.find(lk);
      if (it == s.keyIndex.end()) continue;
      Line& l = s.lines[it->second];
      // The key keeps its spelling in the file, but blanks around it go: "  Key = 1" becomes
      // "Key=2". The line does not move, so the indexes stay valid.
      l.raw = l.key + "=" + stored;
      l.value = std::string(value);
      modified_ = true;
      return true;
    }
  }
  Line line{std::string(k) + "=" + stored, true, std::string(k), std::string(value)};
  if (found) {
    // After the section's last non-blank line, so blank separators stay in place.
    Section& s = sections_[found->front()];
    // With a head, one key and one blank line, at goes from 3 to 2 and the new key lands before
    // the blank. Stopping at 1 keeps the head first.
    std::size_t at = s.lines.size();
    while (at > 1 && trimBlanks(s.lines[at - 1].raw).empty()) --at;
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    rebuildIndex();
  } else {
    // A blank line separates the new section from text before it; none is added when the last
    // section has no lines or already ends in a blank one.
    Section& last = sections_.back();
    if (!last.lines.empty() && !trimBlanks(last.lines.back().raw).empty()) {
      last.lines.push_back(Line{});
    }
    Section s{true, std::string(sec), {}, {}};
    s.lines.push_back(Line{"[" + std::string(sec) + "]", false, {}, {}});
    s.lines.push_back(std::move(line));
    sections_.push_back(std::move(s));
    rebuildIndex();
  }
  modified_ = true;
  return true;
}

bool IniFile::writeInt(std::string_view section, std::string_view key, int value) {
  return writeString(section, key, std::to_string(value));
}

bool IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  return writeString(section, key, value ? "1" : "0");
}

bool IniFile::eraseSection(std::string_view section) {
  const auto* found = findSections(section);
  if (!found) return false;
  std::vector<std::size_t> doomed = *found;
  // Erasing from the back keeps the remaining positions right: of 1 and 3, removing 1 first would
  // shift 3 to 2.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  rebuildIndex();
  modified_ = true;
  return true;
}

bool IniFile::deleteKey(std::string_view section, std::string_view key) {
  const auto* found = findSections(section);
  if (!found) return false;
  bool removed = false;
  for (std::size_t i : *found) {
    auto& lines = sections_[i].lines;
    std::size_t before = lines.size();
    // Removes every duplicate in all sections of that name; otherwise a later one would take over
    // as the key's value.
    std::erase_if(lines, [&](const Line& l) { return l.isKey && equalsIgnoreCase(l.key, trimBlanks(key)); });
    removed = removed || lines.size() != before;
  }
  if (removed) {
    rebuildIndex();
    modified_ = true;
  }
  return removed;
}

std::string IniFile::toBytes() const {
  std::string out = bom_ ? "\xEF\xBB\xBF" : "";
  for (const Section& s : sections_) {
    for (const Line& l : s.lines) {
      out += l.raw;
      // Each line ends in CR LF, the last one too, whatever line ends were read.
      out += "\r\n";
    }
  }
  return out;
}

bool IniFile::save(std::string* error) const {
  // An object made by fromBytes or the default constructor has no path, so saving it fails here.
  if (path_.empty()) {
    if (error) *error = "no file name given";
    return false;
  }
  return writeFileAtomic(path_, toBytes(), error);
}

}  // namespace klq
