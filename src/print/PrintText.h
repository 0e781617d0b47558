#pragma once
// What the print dialog prints, before any page is laid out: the lines (all of the
// script or its selection, the document's path first when asked), their numbers, the
// tab expansion and the tokenizer's colour runs of each line.
#include <string>
#include <string_view>
#include <vector>

#include "editor/KlqTokenizer.h"

namespace klq {

struct PrintText {
  std::vector<std::string> lines;  // code page bytes, tabs expanded
  int numberOffset = 0;            // the number of lines[i] is i + 1 + numberOffset
  bool firstIsFileName = false;    // lines[0] is the path, printed without colours
  int number(std::size_t index) const { return int(index) + 1 + numberOffset; }
};

constexpr int kPrintTabWidth = 8;

// `lines`: every line of the script; `selection`: the selected text (CR LF, CR or LF
// between lines) when only it is printed, else nullptr. With `addFileName` the path is
// the first line and the numbering starts one lower, so the script's first line is
// still number 1 (and the path line number 0).
PrintText makePrintText(const std::vector<std::string>& lines, const std::string* selection,
                        const std::string& path, bool addFileName);

// Tabs become blanks up to the next multiple of `width`.
std::string expandTabs(std::string_view line, int width = kPrintTabWidth);

// A piece of a line and the tokenizer attribute that colours it (nullptr: plain).
struct StyledRun {
  int start;
  int length;
  const TSynHighlighterAttributes* attribute;
};
// The line cut into runs by `syn`, whose range carries over from the line before
// (call syn.ResetRange() before the first line).
std::vector<StyledRun> styleLine(TSynKLQSyn& syn, std::string_view line, int lineNumber);

}  // namespace klq
