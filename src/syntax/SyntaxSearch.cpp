/*
 * Scans the SyntaxValues lines for entries whose text after an equals sign begins with the
 * selection, ignoring letter case, and turns each hit into a numbered block with its description.
 * streamSyntaxSearch does the scan and hands each block to a callback without keeping it;
 * syntaxSearch runs it with a callback that joins header, blocks and footer into one text. The
 * database is only read.
 */
#include "syntax/SyntaxSearch.h"

#include "platform/Text.h"
#include "syntax/Description.h"

namespace klq::syntax {
namespace {

const char* const kKindWords[] = {"Trigger", "Receiver", "Instruction", "Format"};

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

// The name must begin with a kind word and may not hold a refused part anywhere. Both tests run on
// the upper-cased name, so trigger1 passes while Trigger1_Name does not.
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

std::string searchHeader(std::string_view selection) {
  return " >> Search object: \"" + std::string(selection) + "\"\r\n >> Search results:";
}

const char* searchFooter(bool stopped) { return stopped ? " >> Search stoped." : " >> Search finished."; }

SearchResult streamSyntaxSearch(const ReferenceDatabase& db, std::string_view selection,
                                const std::function<bool()>& keepGoing,
                                const std::function<void(std::string_view)>& found) {
  SearchResult result;
  if (selection.empty()) return result;
  // The equals sign ties the match to the start of a value: selection abc becomes =ABC, which
  // finds Trigger1=Abcd but not Trigger1=xabc.
  const std::string needle = "=" + upperAscii(selection);
  DescriptionOptions noPictures;
  noPictures.withPictures = false;
  noPictures.searchRunning = true;

  std::string piece, upper;
  const auto& lines = db.syntaxValues.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string_view name;
    if (!NameValueList::nameOf(line, name)) name = {};
    upper.assign(line);
    for (char& c : upper) c = toUpperAscii(c);
    if (upper.find(needle) != std::string::npos && isSearchCandidate(name)) {
      std::string label = " {";
      for (const char* w : kKindWords) {
        if (startsWith(name, w)) {
          label += w;
          break;
        }
      }
      // The part before _Option names the owner, so Trigger5_Option2 adds the value of Trigger5.
      // _CommonOption does not contain _Option and therefore reaches the second branch.
      size_t p = name.find("_Option");
      if (p != std::string_view::npos && p >= 1) {
        label += " <" + db.value(name.substr(0, p)) + ">, Option";
      } else if (name.find("_CommonOption") != std::string_view::npos) {
        label += ", CommonOption";
      }
      label += "}";
      ++result.count;
      piece = std::to_string(result.count) + ") " + unescape(db.value(name)) + label + ":";
      piece += "\r\n" + unescape(composeDescription(db, std::string(name), noPictures).text);
      if (found) found(piece);
    }
    // Asked after lines without a hit too, so a long stretch without results can still be stopped.
    if (keepGoing && !keepGoing()) {
      result.stopped = true;
      break;
    }
  }
  return result;
}

SearchResult syntaxSearch(const ReferenceDatabase& db, std::string_view selection,
                          const std::function<bool()>& keepGoing,
                          const std::function<void(std::string_view)>& found) {
  // An empty selection yields an empty text, without header or footer.
  if (selection.empty()) return {};
  std::string text = searchHeader(selection);
  SearchResult result = streamSyntaxSearch(db, selection, keepGoing, [&](std::string_view piece) {
    text += "\r\n";
    text += piece;
    if (found) found(piece);
  });
  text += "\r\n";
  text += searchFooter(result.stopped);
  result.text = std::move(text);
  return result;
}

}  // namespace klq::syntax
