#include "converter/FileConverter.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <climits>
#include <cstdlib>

namespace klq::converter {
namespace {

// Header lookup: the first line whose part before its first '=' equals the key,
// ignoring case.
long findHeader(const std::vector<std::string>& lines, std::string_view key) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view l = lines[i];
    std::size_t eq = l.find('=');
    if (eq != std::string_view::npos && equalsIgnoreCase(l.substr(0, eq), key))
      return static_cast<long>(i);
  }
  return -1;
}

std::string headerValue(const std::vector<std::string>& lines, std::string_view key) {
  long i = findHeader(lines, key);
  if (i < 0) return {};
  const std::string& l = lines[static_cast<std::size_t>(i)];
  return l.substr(l.find('=') + 1);
}

// Sets the value of the first line for the key; deletes that line for an empty value;
// appends the line when the key has none.
void setHeader(std::vector<std::string>& lines, std::string_view key, std::string_view value) {
  long i = findHeader(lines, key);
  std::string line = std::string(key) + "=" + std::string(value);
  if (i < 0) {
    if (!value.empty()) lines.push_back(line);
  } else if (value.empty()) {
    lines.erase(lines.begin() + i);
  } else {
    lines[static_cast<std::size_t>(i)] = line;
  }
}

// The KLQ file form of a text given as lines each followed by CR LF: tabs and CRs become
// spaces, trailing spaces go, every line ends with one space and LF, the last with one
// space and CR.
std::string toKlqForm(std::string text, const FileProgress& progress) {
  const std::size_t maximum = text.size() + 4;
  auto report = [&](std::size_t v) {
    if (progress) progress(v, maximum);
  };
  report(0);
  for (char& c : text)
    if (c == '\r') c = ' ';
  report(1);
  for (char& c : text)
    if (c == '\t') c = ' ';
  if (std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  report(2);
  // One pass instead of repeated searches: each run of spaces before a LF becomes one
  // space (a run of one stays as it is), which is what the repeated deletion leaves.
  std::string out;
  out.reserve(text.size());
  std::size_t spaces = 0;
  std::size_t nextReport = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      ++spaces;
      continue;
    }
    if (c == '\n') {
      if (spaces) out += ' ';
    } else {
      out.append(spaces, ' ');
    }
    spaces = 0;
    out += c;
    if (progress && i >= nextReport) {
      report(i + 2);
      nextReport = i + 4096;
    }
  }
  out.append(spaces, ' ');
  report(text.size() + 2);
  if (!out.empty() && out.back() == '\n') out.back() = '\r';
  report(text.size() + 3);
  if (out.empty() || out.back() != '\r') out += '\r';
  report(maximum);
  return out;
}

const char* lookup(std::string_view section, std::string_view key) {
  for (const auto& t : kTexts)
    if (equalsIgnoreCase(section, t.section) && equalsIgnoreCase(key, t.key)) return t.text;
  return "";
}

}  // namespace

std::string convertScript(std::string_view bytes, const HeaderValues& values,
                          const FileProgress& progress) {
  std::vector<std::string> lines = splitLines(bytes);
  if (values.writePoweredBy && values.writePoweredBy()) {
    static constexpr std::string_view kPoweredBy = "AUTO_PoweredBy";
    if (headerValue(lines, kPoweredBy).empty() && !lines.empty()) {
      std::size_t at = 0;  // below the first line holding the begin word, else first
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("XJQE") != std::string::npos) {
          at = i + 1;
          break;
        }
      }
      lines.insert(lines.begin() + static_cast<long>(at), std::string(kPoweredBy) + "=");
    }
    setHeader(lines, kPoweredBy, values.caption);
  }
  static constexpr std::string_view kDate = "AUTO_ScriptDate";
  if (!headerValue(lines, kDate).empty()) setHeader(lines, kDate, values.today);
  return toKlqForm(joinLinesCrLf(lines), progress);
}

FileResult convertFile(const std::string& path, const HeaderValues& values,
                       const FileProgress& progress, const FileWriter& writer) {
  FileResult r;
  r.path = path;
  if (!pathExists(path)) {
    r.status = FileStatus::Missing;
    return r;
  }
  std::string error;
  auto bytes = readFile(path, &error);
  if (!bytes) {
    r.status = FileStatus::Unreadable;
    r.reason = error;
    return r;
  }
  std::string converted = convertScript(*bytes, values, progress);
  // A link is converted where it points, and stays a link.
  std::string target = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  bool ok = writer ? writer(target, converted, &error) : writeFileAtomic(target, converted, &error);
  if (!ok) {
    r.status = FileStatus::Unwritable;
    r.reason = error;
  }
  return r;
}

int RunSummary::converted() const {
  int n = 0;
  for (const auto& r : results_) n += r.status == FileStatus::Converted;
  return n;
}

int RunSummary::skipped() const { return static_cast<int>(results_.size()) - converted(); }

std::string RunSummary::message(const SummaryTexts& texts) const {
  std::string out = formatTemplate(texts.done, {std::to_string(converted())});
  if (skipped() == 0) return out;
  out += "\n\n" + formatTemplate(texts.skipped, {std::to_string(skipped())});
  for (const auto& r : results_) {
    if (r.status == FileStatus::Converted) continue;
    out += "\n" + r.path + ": ";
    switch (r.status) {
      case FileStatus::Missing: out += texts.missing; break;
      case FileStatus::Unreadable: out += texts.unreadable; break;
      case FileStatus::Unwritable: out += texts.unwritable; break;
      case FileStatus::Converted: break;
    }
    if (!r.reason.empty()) out += " (" + r.reason + ")";
  }
  return out;
}

std::string formatTemplate(std::string_view tmpl, const std::vector<std::string>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '%' && i + 1 < tmpl.size()) {
      char k = tmpl[i + 1];
      if (k == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (k == 'd' || k == 's') {
        if (next < args.size()) out += args[next++];
        ++i;
        continue;
      }
    }
    out += tmpl[i];
  }
  return out;
}

const char* defaultText(std::string_view section, std::string_view key) { return lookup(section, key); }

bool matchesMasks(std::string_view name, std::string_view masks) {
  // Masks are "*" followed by a fixed tail ("*.klq") or "*" / "*.*" for everything.
  std::size_t from = 0;
  while (from <= masks.size()) {
    std::size_t semi = masks.find(';', from);
    std::string_view m = masks.substr(from, semi == std::string_view::npos ? semi : semi - from);
    while (!m.empty() && m.front() == ' ') m.remove_prefix(1);
    while (!m.empty() && m.back() == ' ') m.remove_suffix(1);
    if (m == "*" || m == "*.*") return true;
    if (!m.empty() && m.front() == '*') {
      std::string_view tail = m.substr(1);
      if (name.size() >= tail.size() &&
          equalsIgnoreCase(name.substr(name.size() - tail.size()), tail))
        return true;
    } else if (!m.empty() && equalsIgnoreCase(name, m)) {
      return true;
    }
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  return false;
}

}  // namespace klq::converter
