/*
 * Reads "key=value" lines out of a script and turns them into form defaults, key writes and
 * display rows. The form side looks up a key and falls back when its value is empty; the filled
 * boxes become a list of writes handed to the caller. The display side gathers keys, flag comments
 * and size in a single pass shared by both entry points, and the clipboard text is built from the
 * finished rows. Nothing is kept between calls.
 */
#include "editor/ScriptInformation.h"

#include <cstring>
#include <iterator>

#include "editor/KlqFile.h"
#include "platform/Text.h"

namespace klq {

namespace {

// The flag number a line "AUTO_CommentForFlag" + n + "=" ... spells (ignoring the
// prefix's letter case; no sign, no leading zero), or 0.
int flagCommentNumber(std::string_view line, std::size_t eq) {
  const std::size_t prefixLength = std::strlen(kFlagCommentPrefix);
  // An equals sign right after the prefix leaves no number; rejecting it here also keeps digits[0]
  // below within bounds.
  if (eq == std::string_view::npos || eq <= prefixLength) return 0;
  if (!equalsIgnoreCase(line.substr(0, prefixLength), kFlagCommentPrefix)) return 0;
  const std::string_view digits = line.substr(prefixLength, eq - prefixLength);
  // The first digit must be 1 to 9, so "012" gives 0 and each number has one spelling; the check
  // after parsing turns away tails such as "1x".
  if (digits[0] < '1' || digits[0] > '9') return 0;
  int n = 0;
  if (!parseInt32(digits, n) || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return n;
}

}  // namespace

std::string flagCommentKey(int flag) { return kFlagCommentPrefix + std::to_string(flag); }

std::map<int, std::string> flagCommentLines(const std::vector<std::string>& lines) {
  std::map<int, std::string> found;
  for (const std::string& line : lines)
    if (const std::size_t eq = line.find('='); const int n = flagCommentNumber(line, eq))
      found.emplace(n, line.substr(eq + 1));  // the first line of a key wins
  return found;
}

std::string scriptNameFallback(std::string_view documentPath) {
  const std::size_t slash = documentPath.rfind('/');
  std::string_view name = slash == std::string_view::npos ? documentPath : documentPath.substr(slash + 1);
  // Cuts at the first dot, not the last: "a/my.test.klq" gives "my", a name without a dot stays
  // whole, and ".klq" gives an empty name.
  return std::string(name.substr(0, name.find('.')));
}

VersionFormValues versionFormValues(const std::vector<std::string>& lines,
                                    const VersionFormDefaults& d) {
  auto valueOr = [&lines](const char* key, const std::string& fallback) {
    std::string v = headerValue(lines, key);
    return v.empty() ? fallback : v;
  };
  VersionFormValues v;
  v.name = valueOr(kScriptNameKey, scriptNameFallback(d.documentPath));
  v.version = valueOr(kScriptVersionKey, "1.0.0");
  v.date = d.today;
  // A user name over 20 bytes leaves the box empty, and versionFormWrites() then produces no
  // author pair unless one is typed.
  v.author = valueOr(kScriptAuthorKey, d.userName.size() <= 20 ? d.userName : std::string());
  v.klqVersion = valueOr(kScriptKlqVersionKey, d.klqVersion);
  v.language = valueOr(kScriptLanguageKey, d.languageText);
  return v;
}

std::vector<std::pair<std::string, std::string>> versionFormWrites(const VersionFormValues& v) {
  const std::pair<const char*, const std::string*> boxes[] = {
      {kScriptNameKey, &v.name},         {kScriptVersionKey, &v.version},
      {kScriptDateKey, &v.date},         {kScriptAuthorKey, &v.author},
      {kScriptKlqVersionKey, &v.klqVersion}, {kScriptLanguageKey, &v.language}};
  std::vector<std::pair<std::string, std::string>> writes;
  for (const auto& [key, text] : boxes)
    if (!text->empty()) writes.emplace_back(key, *text);
  return writes;
}

namespace {

// The rows in one pass over the lines: `forEach(fn)` calls fn(line) for every line in
// order, so a text need not be split into a list of lines first.
template <class ForEachLine>
ScriptInfo informationOf(const ForEachLine& forEach, std::string_view documentPath, int maxFlag,
                         int undoCount, int redoCount, const InfoTexts& t) {
  // keyRow() below picks values by position in this array, so a key moved or inserted here needs
  // its index changed there too.
  static const char* const kKeys[] = {kScriptNameKey,       kScriptVersionKey,  kScriptDateKey,
                                      kScriptAuthorKey,     kScriptKlqVersionKey, kScriptLanguageKey,
                                      kPoweredByKey};
  constexpr std::size_t kKeyCount = std::size(kKeys);
  std::string values[kKeyCount];
  bool found[kKeyCount] = {};
  // The list is filled only when the prefix occurs as written somewhere in the text;
  // the keys themselves are then found ignoring letter case. Flags past the last one
  // listed are not kept.
  bool mentioned = false;
  // Widened before adding one, so a maxFlag at the top of int cannot overflow; a maxFlag of 99
  // lets flag 100 in.
  const long long lastFlag = static_cast<long long>(maxFlag) + 1;
  std::map<int, std::string> comments;
  long long length = 0, count = 0;
  forEach([&](std::string_view line) {
    ++count;
    // Two more per line stand for its CR LF, the last line included: "ab" and "c" count 4 + 3 = 7.
    length += static_cast<long long>(line.size()) + 2;
    // Tested before the early return below, so a mention in a line without an equals sign counts
    // too.
    if (!mentioned) mentioned = line.find(kFlagCommentPrefix) != std::string_view::npos;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
      // The length test makes the match exact, and found[] is set even for an empty value, so a
      // later line with the same key is ignored.
      if (found[k] || eq != std::strlen(kKeys[k]) || !equalsIgnoreCase(line.substr(0, eq), kKeys[k]))
        continue;
      found[k] = true;
      values[k] = line.substr(eq + 1);
    }
    if (const int flag = flagCommentNumber(line, eq); flag > 0 && flag <= lastFlag)
      comments.emplace(flag, line.substr(eq + 1));  // the first line of a key wins
  });

  auto row = [](const std::string& label, const std::string& value) {
    return InfoRow{" " + label, value + " "};
  };
  // A missing key and a key with an empty value both show "?".
  auto keyRow = [&](const std::string& label, std::size_t k) {
    return row(label, values[k].empty() ? "?" : values[k]);
  };
  ScriptInfo info;
  info.rowsBefore = {row(t.fileName, std::string(documentPath)),
                     keyRow(t.name, 0),
                     keyRow(t.version, 1),
                     keyRow(t.date, 2),
                     keyRow(t.author, 3),
                     keyRow(t.klqVersion, 4),
                     keyRow(t.language, 5),
                     keyRow(t.poweredBy, 6)};

  info.flagHeading = " " + t.flagComments;
  // With only "auto_commentforflag3=x" in the text the map holds flag 3, yet nothing is listed.
  if (mentioned) {
    for (const auto& [flag, value] : comments) {
      // An empty first line for a flag hides a later filled one, since the map kept the first.
      if (value.empty()) continue;
      info.flagLines.push_back(" " + t.flagPrefix + " " + std::to_string(flag) + ":  \"" + value + "\";");
    }
  }
  info.rowsAfter = {row(t.symbols, std::to_string(length)),
                    row(t.lines, std::to_string(count)),
                    row(t.undoCount, std::to_string(undoCount)),
                    row(t.redoCount, std::to_string(redoCount))};
  return info;
}

}  // namespace

ScriptInfo scriptInformation(const std::vector<std::string>& lines, std::string_view documentPath,
                             int maxFlag, int undoCount, int redoCount, const InfoTexts& t) {
  return informationOf(
      [&lines](const auto& fn) {
        for (const std::string& l : lines) fn(std::string_view(l));
      },
      documentPath, maxFlag, undoCount, redoCount, t);
}

ScriptInfo scriptInformationOfText(std::string_view text, std::string_view documentPath, int maxFlag,
                                   int undoCount, int redoCount, const InfoTexts& t) {
  return informationOf([text](const auto& fn) { forEachLine(text, fn); }, documentPath, maxFlag,
                       undoCount, redoCount, t);
}

std::string scriptInformationText(const ScriptInfo& info) {
  std::vector<std::string> rows;
  for (const InfoRow& r : info.rowsBefore) rows.push_back(r.label + " " + r.value);
  // The heading and every flag line carry their own CR LF and the join adds another, so a blank
  // line follows this block.
  std::string flags = info.flagHeading + " \r\n";
  for (const std::string& l : info.flagLines) flags += l + "\r\n";
  rows.push_back(flags);
  for (const InfoRow& r : info.rowsAfter) rows.push_back(r.label + " " + r.value);

  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) text += "\r\n";
    text += rows[i];
  }
  return text;
}

}  // namespace klq
