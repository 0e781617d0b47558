#pragma once
// The fast insert list: the entries of the completion pop-up and what choosing one puts
// into the script.
//
// The list is built from three sources, in this order: the script begin word, the
// configuration values "InsListIns"/"InsListCap" (two backslashes stand for a line
// break; line k of the captions belongs to line k of the insert texts), and the user's
// entries of InsList.INI (InsertListFile.h). Each entry has the text put into the script
// and the text shown: a short form of it, a tab and a caption.
//
// A chosen text that is exactly one of the twelve macro names (letters and case as
// written) is replaced by the macro's value at the moment of the choice.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/InsertListFile.h"

namespace klq {

struct FastInsertEntry {
  std::string insert;  // put into the script
  std::string shown;   // short form, tab, caption
  bool operator==(const FastInsertEntry&) const = default;
};

// Caption of the begin word's entry.
inline constexpr const char* kBeginWordCaption = "Begining of the scrypt";

// The list from the begin word, the raw configuration values "InsListIns" and
// "InsListCap", and the entries read from InsList.INI.
std::vector<FastInsertEntry> buildFastInsertList(std::string_view beginWord,
                                                 std::string_view insListIns,
                                                 std::string_view insListCap,
                                                 const std::vector<InsertListEntry>& fileEntries);

// The shown form of an InsList.INI text: whole up to 13 characters, else its first 10
// and "...".
std::string shortInsertText(std::string_view text);

// --- macros -----------------------------------------------------------------------------

struct CompletionMacro {
  const char* name;     // "[_LINE#_]"
  const char* caption;  // offered by the settings dialog: "Line number"
};
// The twelve macros in their table order.
const std::vector<CompletionMacro>& completionMacros();

// What the macros' values are made of, taken at the moment of the choice.
struct MacroContext {
  int caretLine = 1;                 // from 1
  std::string documentPath = "Untitled";
  std::string programVersion;        // the editor's own file version
  std::string gameDir = "?";         // "?" when unknown
  std::string klqVersion;            // "Version" of the syntax configuration
  // The file version of a game file ("?" when it has none); the default reads it.
  std::function<std::string(const std::string& path)> fileVersion;
};

// `text` itself, or the macro's value when `text` is a macro name.
std::string expandCompletionMacro(std::string_view text, const MacroContext& context);

// --- the completion rule ------------------------------------------------------------------

// The characters that end the pop-up's current word besides bytes of value 32 or less.
inline constexpr std::string_view kCompletionWordEnds = "()[].";
bool endsCompletionWord(char c);
// Start (0-based byte) of the word that ends at byte `caret` of `line`.
std::size_t completionWordStart(std::string_view line, std::size_t caret);

}  // namespace klq
