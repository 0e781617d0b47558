#include "converter/FileConverter.h"

#include "editor/KlqFile.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "settings/InterfaceTexts.h"

#include <algorithm>
#include <climits>

#include <sys/stat.h>
#include <cstdlib>

namespace klq::converter {
namespace {

// The KLQ file form with the file gauge's steps: 0 before the first pass, 1 and 2 after
// the first two, the search position + 2 during the third, one more after each of the
// last two; the maximum is the text length + 4.
std::string toKlqForm(const std::string& text, const FileProgress& progress) {
  if (!progress) return ConvertToKlqText(text);
  const std::size_t maximum = text.size() + 4;
  progress(0, maximum);
  std::string out = ConvertToKlqText(text, [&](int stage, std::size_t position) {
    progress(stage < 3 ? std::size_t(stage) : position + 2, maximum);
  });
  progress(text.size() + 3, maximum);
  progress(maximum, maximum);
  return out;
}

}  // namespace

namespace {

// Header lines on the editor's view of the file (lines each followed by CR LF): the rule of
// a save in the editor, without a caret.
void updateHeaders(std::string& text, const HeaderValues& values) {
  SaveHeaders headers;
  if (values.writePoweredBy && values.writePoweredBy()) headers.poweredBy = values.caption;
  headers.date = values.today;
  applySaveHeaders(text, headers);
}

// Room for the header lines, so that adding them does not copy the text again.
std::size_t headerSlack(const HeaderValues& values) { return values.caption.size() + values.today.size() + 64; }

}  // namespace

std::string convertScript(std::string_view bytes, const HeaderValues& values,
                          const FileProgress& progress) {
  std::string text(bytes);
  toCrLfLinesInPlace(text, headerSlack(values));
  updateHeaders(text, values);
  return toKlqForm(text, progress);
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
  // A file holding a zero byte is no script: cut at the byte it would lose the rest.
  // Room for the line form (at most twice the bytes): only the pages it fills are used.
  struct stat st;
  const std::size_t size = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? std::size_t(st.st_size) : 0;
  auto bytes = readScriptFile(path, &error, size + 2 + headerSlack(values));
  if (!bytes) {
    r.status = FileStatus::Unreadable;
    r.reason = error;
    return r;
  }
  // The file's bytes become the editor's text in place and the KLQ form goes straight to
  // the file: memory stays near twice the file's size, whatever its lines.
  std::string& text = *bytes;
  toCrLfLinesInPlace(text, headerSlack(values));
  updateHeaders(text, values);
  bool ok;
  if (writer) {
    ok = writer(path, toKlqForm(text, progress), &error);
  } else {
    const std::size_t maximum = text.size() + 4;
    ok = writeFileAtomic(path, [&](const ByteSink& sink, std::string*) {
      if (progress) progress(0, maximum);
      bool sinkOk = true;
      KlqFormWriter form([&](std::string_view piece) { sinkOk = sinkOk && sink(piece); });
      constexpr std::size_t kStep = std::size_t(1) << 20;
      for (std::size_t at = 0; at < text.size() && sinkOk; at += kStep) {
        form.feed(std::string_view(text).substr(at, kStep));
        if (progress) progress(std::min(at + kStep, text.size()) + 2, maximum);
      }
      form.finish();
      if (progress) progress(maximum, maximum);
      return sinkOk;
    }, &error);
  }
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
  std::string out = formatTemplate(texts.done, {std::int64_t(converted())});
  if (skipped() == 0) return out;
  out += "\n\n" + formatTemplate(texts.skipped, {std::int64_t(skipped())});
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
