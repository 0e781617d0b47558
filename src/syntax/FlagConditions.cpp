/*
 * Works out flag conditions, comment marks and line shifts as pure functions: each takes the
 * caller's data by value or const reference and returns a new result. Nothing is kept between
 * calls, and the script itself is not edited. removeFlagComment only reports which line to delete
 * and where caret and bookmarks then belong.
 */
#include "syntax/FlagConditions.h"

#include "editor/ScriptInformation.h"
#include "platform/Text.h"

namespace klq::syntax {

std::string flagCondition(const std::vector<FlagState>& states) {
  std::string condition;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i] == FlagState::None) continue;
    // Flag numbers are index + 1, so {Up, None, Down} gives "&&1/-3".
    condition += condition.empty() ? "&&" : "/";
    if (states[i] == FlagState::Down) condition += '-';
    condition += std::to_string(i + 1);
  }
  return condition;
}

namespace {
// The first ":", else the first ";"; npos when there is neither.
std::size_t conditionEnd(std::string_view line) {
  std::size_t end = line.find(':');
  return end == std::string_view::npos ? line.find(';') : end;
}
}  // namespace

std::string withFlagCondition(std::string_view templateLine, std::string_view condition) {
  std::string line(templateLine);
  const std::size_t amp = line.find('&');
  const std::size_t end = conditionEnd(line);
  // An "&" behind the end mark belongs to no condition and stays. With "&&7", "!!2&&1/-5:IF"
  // shrinks to "!!2:IF" and becomes "!!2&&7:IF"; the erase moves the end mark, hence the second
  // search.
  if (amp != std::string::npos && end != std::string::npos && end > amp) line.erase(amp, end - amp);
  const std::size_t at = conditionEnd(line);
  line.insert(at == std::string::npos ? 0 : at, condition);
  return line;
}

std::string markedFlagEntry(std::string_view entry, bool marked) {
  std::string e(entry);
  if (e.empty())
    e = " ";
  e[0] = marked ? '*' : ' ';
  return e;
}

std::vector<std::string> flagEntries(const std::vector<std::string>& flagLines,
                                     const std::vector<std::string>& scriptLines,
                                     bool markComments, int maxFlag) {
  std::vector<std::string> entries = flagLines;
  if (!markComments) return entries;
  const long long lastFlag = static_cast<long long>(maxFlag) + 1;
  for (const auto& [flag, value] : flagCommentLines(scriptLines)) {
    // Stopping here instead of skipping relies on the flags coming in ascending order.
    if (flag > lastFlag || static_cast<std::size_t>(flag) > entries.size()) break;
    if (!value.empty()) entries[static_cast<std::size_t>(flag) - 1] =
        markedFlagEntry(entries[static_cast<std::size_t>(flag) - 1], true);
  }
  return entries;
}

FlagCommentRemoval removeFlagComment(const std::vector<std::string>& scriptLines, int flag,
                                     int caretLine, const std::vector<int>& bookmarkLines) {
  FlagCommentRemoval r;
  r.caretLine = caretLine;
  r.bookmarkLines = bookmarkLines;
  // In any letter case, as the list marks comments.
  const std::string needle = lowerAscii(flagCommentKey(flag) + "=");
  for (std::size_t i = 0; i < scriptLines.size(); ++i) {
    // The "=" in the needle keeps flag 1 from matching flag 12.
    if (lowerAscii(scriptLines[i]).find(needle) == std::string::npos) continue;
    r.line = static_cast<int>(i) + 1;
    // A line at or above the caret's: the caret stays with its text.
    if (static_cast<int>(i) < caretLine) r.caretLine = std::max(1, caretLine - 1);
    // A bookmark on the deleted line keeps its number and so marks the line that follows.
    for (int& b : r.bookmarkLines)
      if (b > r.line) --b;
    break;
  }
  return r;
}

bool opensFlagsDialog(bool flagsDialogue, bool setFlagsShown, int position, int firstFlagItem,
                      bool hasFlagLines) {
  if (!flagsDialogue && !setFlagsShown) return false;
  // The separate test for negative positions matters when firstFlagItem is negative too.
  if (position < 0 || position < firstFlagItem) return false;
  return hasFlagLines;
}

}  // namespace klq::syntax
