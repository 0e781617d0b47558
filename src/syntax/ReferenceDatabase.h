#pragma once
// The in-memory reference database: the configuration, descriptions, links, flag lists,
// the begin word and the content of the syntax panel's lists.
// The loader (SyntaxLoader.h) fills it; windows read it and show it.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/LineList.h"
#include "syntax/NameValueList.h"

namespace klq::syntax {

// The three item kinds, in the loader's order.
enum class Kind { Trigger = 0, Receiver = 1, Instruction = 2 };
inline constexpr int kKindCount = 3;
inline constexpr int kFormatCount = 40;
// "Trigger", "Receiver", "Instruction".
const char* kindWord(Kind kind);

// The lists of the syntax panel: 0-2 item lists, 3-5 options lists, 6-45 format lists
// 1 to 40.
using ListId = int;
inline constexpr int kListCount = 2 * kKindCount + kFormatCount;
inline ListId itemList(Kind kind) { return static_cast<int>(kind); }
inline ListId optionsList(Kind kind) { return kKindCount + static_cast<int>(kind); }
inline ListId formatList(int f) { return 2 * kKindCount + f - 1; }  // f = 1..40
// The list's own name: "BoxTriggers", "BoxReceiversOptions", "BoxFormat7", ...
std::string listName(ListId id);

// One entry of the format menu (or of the format-links menu): its caption and the
// format page it brings to the front (page p shows format p + 1).
struct FormatMenuItem {
  std::string caption;
  int page = 0;
  bool operator==(const FormatMenuItem&) const = default;
};

inline constexpr const char* kDefaultBeginWord = "XJQE";

class ReferenceDatabase {
 public:
  NameValueList syntaxValues;                 // SyntaxValues
  LineList descriptionLines;                  // DescriptionLines
  NameValueList linkLines;                    // LinkLines
  std::array<std::vector<std::string>, kKindCount> flagLines;  // Trigger/Receiver/InstructionFlagLines
  std::string beginWord = kDefaultBeginWord;  // BeginWord
  int warningCount = 0;                       // WarningCount
  int errorCount = 0;                         // ErrorCount

  // Raw "Version", "DateOfRelease", "Language" of the last load that found the
  // configuration (about window rows 2, 3, 4).
  std::string aboutVersion, aboutDate, aboutLanguage;

  // What the last load found for the syntax panel's lists: their lines, the formats that
  // have lines (format f at f-1) and the format menu. How the panel shows them is the
  // panel's own business.
  std::array<LineList, kListCount> lists;
  std::array<bool, kFormatCount> formatPageVisible{};
  std::vector<FormatMenuItem> formatMenu;

  // Lookups in SyntaxValues / LinkLines ("" when absent).
  std::string value(std::string_view key) const { return syntaxValues.value(key); }
  void setValue(std::string_view key, std::string_view v) { syntaxValues.set(key, v); }
  std::string linkValue(std::string_view key) const { return linkLines.value(key); }
  // Line k of DescriptionLines, "" when out of range.
  std::string descriptionLine(long k) const;
  const std::vector<std::string>& flags(Kind kind) const { return flagLines[static_cast<int>(kind)]; }
};

// The text rules shared by the database's users.
// "Digits only": at least one character, every one a decimal digit, fits 32-bit signed.
bool isDigitsOnly(std::string_view s, int* value = nullptr);
// Split rule of descriptions and picture entries: the separator is appended when the
// text does not end with one; parts are taken up to each separator; taking stops at the
// first empty part; parts are not trimmed.
std::vector<std::string> splitParts(std::string_view text, char sep);

}  // namespace klq::syntax
