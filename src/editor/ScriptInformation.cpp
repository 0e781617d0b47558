#include "editor/ScriptInformation.h"

#include <cstring>

#include "editor/KlqFile.h"
#include "platform/Text.h"

namespace klq {

std::string flagCommentKey(int flag) { return kFlagCommentPrefix + std::to_string(flag); }

std::map<int, std::string> flagCommentLines(const std::vector<std::string>& lines) {
  const std::size_t prefixLength = std::strlen(kFlagCommentPrefix);
  std::map<int, std::string> found;
  for (const std::string& line : lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq <= prefixLength) continue;
    if (!equalsIgnoreCase(std::string_view(line).substr(0, prefixLength), kFlagCommentPrefix)) continue;
    // Only the digits that "AUTO_CommentForFlag" + n spells: no sign, no leading zero.
    const std::string_view digits = std::string_view(line).substr(prefixLength, eq - prefixLength);
    if (digits[0] < '1' || digits[0] > '9') continue;
    int n = 0;
    if (!parseInt32(digits, n) || digits.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    found.emplace(n, line.substr(eq + 1));  // the first line of a key wins
  }
  return found;
}

std::string scriptNameFallback(std::string_view documentPath) {
  const std::size_t slash = documentPath.rfind('/');
  std::string_view name = slash == std::string_view::npos ? documentPath : documentPath.substr(slash + 1);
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

ScriptInfo scriptInformation(const std::vector<std::string>& lines, std::string_view documentPath,
                             int maxFlag, int undoCount, int redoCount, const InfoTexts& t) {
  auto row = [](const std::string& label, const std::string& value) {
    return InfoRow{" " + label, value + " "};
  };
  auto keyRow = [&](const std::string& label, const char* key) {
    std::string v = headerValue(lines, key);
    return row(label, v.empty() ? "?" : v);
  };

  ScriptInfo info;
  info.rowsBefore = {row(t.fileName, std::string(documentPath)),
                     keyRow(t.name, kScriptNameKey),
                     keyRow(t.version, kScriptVersionKey),
                     keyRow(t.date, kScriptDateKey),
                     keyRow(t.author, kScriptAuthorKey),
                     keyRow(t.klqVersion, kScriptKlqVersionKey),
                     keyRow(t.language, kScriptLanguageKey),
                     keyRow(t.poweredBy, kPoweredByKey)};

  info.flagHeading = " " + t.flagComments;
  // The list is filled only when the prefix occurs as written somewhere in the text;
  // the keys themselves are then found ignoring letter case.
  bool mentioned = false;
  for (const std::string& l : lines)
    if ((mentioned = l.find(kFlagCommentPrefix) != std::string::npos)) break;
  const long long lastFlag = static_cast<long long>(maxFlag) + 1;
  for (const auto& [flag, value] : mentioned ? flagCommentLines(lines) : std::map<int, std::string>{}) {
    if (flag > lastFlag) break;
    if (value.empty()) continue;
    info.flagLines.push_back(" " + t.flagPrefix + " " + std::to_string(flag) + ":  \"" + value + "\";");
  }

  long long length = 0;
  for (const std::string& l : lines) length += static_cast<long long>(l.size()) + 2;
  info.rowsAfter = {row(t.symbols, std::to_string(length)),
                    row(t.lines, std::to_string(lines.size())),
                    row(t.undoCount, std::to_string(undoCount)),
                    row(t.redoCount, std::to_string(redoCount))};
  return info;
}

std::string scriptInformationText(const ScriptInfo& info) {
  std::vector<std::string> rows;
  for (const InfoRow& r : info.rowsBefore) rows.push_back(r.label + " " + r.value);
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
