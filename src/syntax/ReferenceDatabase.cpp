/*
 * Gives kinds and lists their words, reads description lines with a range check, and holds the
 * number and split rules that loading and reading share. Nothing here changes the database.
 */
#include "syntax/ReferenceDatabase.h"

#include "platform/Text.h"

namespace klq::syntax {

const char* kindWord(Kind kind) {
  switch (kind) {
    case Kind::Trigger: return "Trigger";
    case Kind::Receiver: return "Receiver";
    case Kind::Instruction: return "Instruction";
  }
  return "";
}

std::string listName(ListId id) {
  static const char* const names[2 * kKindCount] = {
      "BoxTriggers",        "BoxReceivers",        "BoxInstructions",
      "BoxTriggersOptions", "BoxReceiversOptions", "BoxInstructionsOptions"};
  // Ids from 6 on are format lists counted from 1: id 12 gives 12 - 6 + 1 = 7, so "BoxFormat7".
  if (id >= 0 && id < 2 * kKindCount) return names[id];
  return "BoxFormat" + std::to_string(id - 2 * kKindCount + 1);
}

std::string ReferenceDatabase::descriptionLine(long k) const {
  if (k < 0 || static_cast<size_t>(k) >= descriptionLines.size()) return {};
  return std::string(descriptionLines[static_cast<size_t>(k)]);
}

bool isDigitsOnly(std::string_view s, int* value) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  int v = 0;
  // The loop above has refused signs and blanks, so what can still fail here is a number too large
  // for 32 bits.
  if (!parseInt32(s, v)) return false;
  if (value) *value = v;
  return true;
}

std::vector<std::string> splitParts(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(sep, start);
    // The text's end closes the last part: "a;b" and "a;b;" both give two parts.
    if (end == std::string_view::npos) end = text.size();
    if (end == start) break;  // an empty part ends the list
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace klq::syntax
