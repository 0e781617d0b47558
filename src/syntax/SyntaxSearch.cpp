#include "syntax/SyntaxSearch.h"

#include "platform/Text.h"
#include "syntax/Description.h"

namespace klq::syntax {
namespace {

const char* const kKindWords[] = {"Trigger", "Receiver", "Instruction", "Format"};

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

bool isSearchCandidate(std::string_view name) {
  const std::string up = upperAscii(name);
  bool kind = false;
  for (const char* w : kKindWords)
    if (startsWith(up, upperAscii(w))) kind = true;
  if (!kind) return false;
  for (const char* bad : {"_NAME", "_CAPTION", "_HINTLIST"})
    if (up.find(bad) != std::string::npos) return false;
  return true;
}

SearchResult syntaxSearch(const ReferenceDatabase& db, std::string_view selection,
                          const std::function<bool()>& keepGoing,
                          const std::function<void(std::string_view)>& found) {
  SearchResult result;
  if (selection.empty()) return result;
  std::string& out = result.text;
  out = " >> Search object: \"" + std::string(selection) + "\"\r\n >> Search results:";
  const std::string needle = "=" + upperAscii(selection);
  DescriptionOptions noPictures;
  noPictures.withPictures = false;
  noPictures.searchRunning = true;

  // Lines are copied by position: the list does not change while the search runs.
  const auto& lines = db.syntaxValues.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string_view name;
    if (!NameValueList::nameOf(line, name)) name = {};
    if (upperAscii(line).find(needle) != std::string::npos && isSearchCandidate(name)) {
      std::string label = " {";
      for (const char* w : kKindWords) {
        if (startsWith(name, w)) {
          label += w;
          break;
        }
      }
      size_t p = name.find("_Option");
      if (p != std::string_view::npos && p >= 1) {
        label += " <" + db.value(name.substr(0, p)) + ">, Option";
      } else if (name.find("_CommonOption") != std::string_view::npos) {
        label += ", CommonOption";
      }
      label += "}";
      ++result.count;
      const size_t at = out.size();
      out += "\r\n" + std::to_string(result.count) + ") " + unescape(db.value(name)) + label + ":";
      out += "\r\n" + unescape(composeDescription(db, std::string(name), noPictures).text);
      if (found) found(std::string_view(out).substr(at + 2));
    }
    if (keepGoing && !keepGoing()) {
      result.stopped = true;
      break;
    }
  }
  out += result.stopped ? "\r\n >> Search stoped." : "\r\n >> Search finished.";
  return result;
}

}  // namespace klq::syntax
