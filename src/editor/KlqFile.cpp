#include "editor/KlqFile.h"

#include "platform/Text.h"

#include <algorithm>

namespace klq {

std::string ConvertToKlqText(std::string_view text, const ConvertProgress& progress) {
  std::string out;
  ConvertToKlqText(text, out, progress);
  return out;
}

void ConvertToKlqText(std::string_view text, std::string& out, const ConvertProgress& progress) {
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  if (progress) {
    progress(1, 0);
    progress(2, 0);
  }
  out.clear();
  out.reserve(text.size() + 1);
  // One pass does the work of the three rewriting steps: CR and tab become spaces,
  // and the spaces before each LF are counted so a run of two or more shrinks to one.
  size_t spaces = 0;
  constexpr size_t kReportEvery = size_t(1) << 20;
  size_t nextReport = kReportEvery;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\t') c = ' ';
    if (c == '\n') {
      if (spaces >= 2) out.resize(out.size() - (spaces - 1));
      spaces = 0;
    } else if (c == ' ') {
      ++spaces;
    } else {
      spaces = 0;
    }
    out += c;
    if (progress && i >= nextReport) {
      progress(3, i);
      nextReport = i + kReportEvery;
    }
  }
  if (progress) progress(3, text.size());
  if (out.empty()) return;
  if (out.back() == '\n') out.back() = '\r';
  if (out.back() != '\r') out += '\r';
}

std::string toTextForm(const std::vector<std::string>& lines) { return joinLinesCrLf(lines); }

static bool hasExtension(std::string_view path, std::string_view ext) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.size() >= ext.size() && equalsIgnoreCase(name.substr(name.size() - ext.size()), ext);
}

bool isTextFormPath(std::string_view path) { return hasExtension(path, ".txt"); }
bool isLibraryItemPath(std::string_view path) { return hasExtension(path, ".klql"); }

int findHeaderLine(const std::vector<std::string>& lines, std::string_view key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const size_t eq = l.find('=');
    if (eq != std::string::npos && eq == key.size() &&
        equalsIgnoreCase(std::string_view(l).substr(0, eq), key))
      return static_cast<int>(i);
  }
  return -1;
}

std::string headerValue(const std::vector<std::string>& lines, std::string_view key) {
  const int i = findHeaderLine(lines, key);
  if (i < 0) return {};
  return lines[static_cast<size_t>(i)].substr(key.size() + 1);
}

void applyLineEdits(std::vector<std::string>& lines, const std::vector<LineEdit>& edits) {
  for (const auto& e : edits) {
    const size_t i = static_cast<size_t>(e.line - 1);
    switch (e.kind) {
      case LineEdit::Insert:
        lines.insert(lines.begin() + static_cast<long>(std::min(i, lines.size())), e.text);
        break;
      case LineEdit::Replace:
        if (i < lines.size()) lines[i] = e.text;
        break;
      case LineEdit::Delete:
        if (i < lines.size()) lines.erase(lines.begin() + static_cast<long>(i));
        break;
    }
  }
}

HeaderChange SetScriptHeaderValue(const std::vector<std::string>& original, std::string_view key,
                                  std::string_view value, int caretLine,
                                  const std::vector<int>& bookmarkLines) {
  HeaderChange change;
  change.caretLine = caretLine;
  change.bookmarkLines = bookmarkLines;
  std::vector<std::string> lines = original;
  auto edit = [&](LineEdit e) {
    applyLineEdits(lines, {e});
    change.edits.push_back(std::move(e));
  };

  const int existing = findHeaderLine(lines, key);
  if (existing < 0 || lines[static_cast<size_t>(existing)].size() == key.size() + 1) {
    const std::string newLine = std::string(key) + "=";
    int begin = -1;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find("XJQE") != std::string::npos) {
        begin = static_cast<int>(i);
        break;
      }
    if (begin >= 0) {
      const int beginNumber = begin + 1;
      if (change.caretLine > begin) {
        if (change.caretLine == static_cast<int>(lines.size()))
          edit({LineEdit::Insert, static_cast<int>(lines.size()) + 1, ""});
        ++change.caretLine;
      }
      edit({LineEdit::Insert, beginNumber + 1, newLine});
      for (int& b : change.bookmarkLines)
        if (b > beginNumber) ++b;
    } else {
      edit({LineEdit::Insert, 1, newLine});
      ++change.caretLine;
      for (int& b : change.bookmarkLines) ++b;
    }
  }

  const int target = findHeaderLine(lines, key);
  if (target < 0) {
    edit({LineEdit::Insert, static_cast<int>(lines.size()) + 1, std::string(key) + "=" + std::string(value)});
  } else if (value.empty()) {
    edit({LineEdit::Delete, target + 1, {}});
  } else {
    edit({LineEdit::Replace, target + 1, std::string(key) + "=" + std::string(value)});
  }
  return change;
}

}  // namespace klq
