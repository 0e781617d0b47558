#include "textres/TextResources.h"

#include "platform/Text.h"

namespace klq::textres {

ScanResult scan(std::string_view text, const ScanCallbacks& cb) {
  ScanResult r;
  const std::size_t n = text.size();
  bool inText = false;
  bool inInstruction = false;
  std::size_t openAt = 0;  // index of the first character after the opening caret
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\r') {
      i += 2;  // the CR and the LF after it
      ++r.lines;
      if (cb.onLine) cb.onLine(r.lines, r.entries.size());
      continue;
    }
    if (c == '!') {
      if (!inText) inInstruction = true;
    } else if (c == ';') {
      inInstruction = inText;
    } else if (c == '^' && inInstruction) {
      if (!inText) {
        openAt = i + 1;
        inText = true;
      } else {
        // Positions count from 1: index k is position k + 1.
        r.entries.push_back({std::string(text.substr(openAt, i - openAt)),
                             static_cast<std::int64_t>(openAt) + 1,
                             static_cast<std::int64_t>(i) + 1});
        inText = false;
        if (cb.stopRequested && cb.stopRequested()) {
          r.stopped = true;
          return r;
        }
      }
    }
    ++i;
  }
  if (inText) {
    // The document ends before the scanned text's closing line break.
    std::size_t docEnd = n;
    if (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n') docEnd = n - 2;
    if (openAt > docEnd) openAt = docEnd;
    r.entries.push_back({std::string(text.substr(openAt, docEnd - openAt)),
                         static_cast<std::int64_t>(openAt) + 1,
                         static_cast<std::int64_t>(docEnd) + 1});
    r.unpaired = true;
  }
  return r;
}

std::string joinList(const std::vector<std::string>& texts, bool separate) {
  std::string sep = separate ? "\r\n" + std::string(kEndMarker) + "\r\n" : std::string("\r\n");
  std::size_t total = 0;
  for (const auto& t : texts) total += t.size() + sep.size();
  std::string out;
  out.reserve(total);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k) out += sep;
    out += texts[k];
  }
  return out;
}

void pasteList(std::vector<std::string>& texts, std::optional<std::string_view> clipboard) {
  if (!clipboard || clipboard->empty()) return;
  std::vector<std::string> lines = splitLines(*clipboard);
  lines.emplace_back(kEndMarker);
  std::size_t next = 0;
  for (auto& entry : texts) {
    if (next >= lines.size()) break;
    // Lines are joined by counting them, not by testing for an empty entry, so a text
    // that begins with empty lines comes back whole.
    std::string value;
    std::size_t taken = 0;
    while (next < lines.size()) {
      const std::string& line = lines[next++];
      if (line == kEndMarker) break;
      if (taken++) value += "\r\n";
      value += line;
    }
    entry = std::move(value);
  }
}

std::string_view textAt(std::string_view document, std::int64_t start, std::int64_t end) {
  if (start < 1 || end < start || static_cast<std::uint64_t>(end - 1) > document.size()) return {};
  return document.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start));
}

std::vector<Replacement> planSaveAll(std::vector<TextEntry>& entries, std::string_view document) {
  std::vector<Replacement> plan;
  std::int64_t shift = 0;  // change in length from every replacement so far
  for (auto& e : entries) {
    // The document is read at the entry's place before any replacement; the editor
    // is changed at that place moved by the earlier replacements.
    const std::int64_t origStart = e.start;
    const std::int64_t origEnd = e.end;
    e.start += shift;
    e.end += shift;
    if (origStart < 1 || origEnd < origStart ||
        static_cast<std::uint64_t>(origEnd - 1) > document.size())
      continue;
    if (textAt(document, origStart, origEnd) == e.text) continue;
    plan.push_back({e.start, e.end, e.text});
    const std::int64_t delta = static_cast<std::int64_t>(e.text.size()) - (origEnd - origStart);
    e.end += delta;
    shift += delta;
  }
  return plan;
}

std::string escapeForListing(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace klq::textres
