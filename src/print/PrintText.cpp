/*
 * Prepares a script or its selected text for printing and cuts single lines into coloured runs.
 * makePrintText expands the tabs before anything is tokenized, so the positions from styleLine
 * count in the expanded line when it is given one of those lines.
 */
#include "print/PrintText.h"

namespace klq {

namespace {

// CR LF counts as one break. Empty text gives one empty line, and a break at the very end leaves
// an empty last line.
std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> out;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  out.push_back(line);
  return out;
}

}  // namespace

PrintText makePrintText(const std::vector<std::string>& lines, const std::string* selection,
                        const std::string& path, bool addFileName) {
  PrintText text;
  const std::vector<std::string> source = selection ? splitLines(*selection) : lines;
  if (addFileName) {
    text.lines.push_back(expandTabs(path));
    text.numberOffset = -1;
    text.firstIsFileName = true;
  }
  for (const std::string& line : source) text.lines.push_back(expandTabs(line));
  return text;
}

std::string expandTabs(std::string_view line, int width) {
  if (width < 1) width = 1;
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      // The column is the number of bytes written so far: with width 8, a tab after 2 bytes adds 6
      // blanks, one after 8 bytes adds 8.
      out.append(std::size_t(width - int(out.size() % std::size_t(width))), ' ');
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<StyledRun> styleLine(TSynKLQSyn& syn, std::string_view line, int lineNumber) {
  std::vector<StyledRun> runs;
  syn.SetLine(line, lineNumber);
  while (!syn.GetEol()) {
    const int start = syn.GetTokenPos(), length = syn.GetTokenLen();
    const TSynHighlighterAttributes* attribute = syn.GetTokenAttribute();
    // Tokens are joined only when they touch and share the same attribute object; an empty token
    // starts no run.
    if (!runs.empty() && runs.back().attribute == attribute && runs.back().start + runs.back().length == start)
      runs.back().length += length;
    else if (length > 0)
      runs.push_back({start, length, attribute});
    syn.Next();
  }
  return runs;
}

}  // namespace klq
