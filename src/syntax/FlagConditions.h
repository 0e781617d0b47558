#pragma once
// The rules of the flags dialog: the flag condition of a syntax template, the comment
// marks of the flag entries, the removal of a flag comment line, and when a double
// click on a syntax item opens the dialog.
//
// A condition such as "&&1/-5/7" (held with "&&", the form a single "&" takes in window
// captions; inserting the template turns the first "&&" into "&") says flag 1 and 7
// must be set and flag 5 clear.
#include <string>
#include <string_view>
#include <vector>

namespace klq::syntax {

enum class FlagState { None, Up, Down };

// The condition for the states; states[i] belongs to flag i + 1. "" when no flag is
// ticked or greyed.
std::string flagCondition(const std::vector<FlagState>& states);

// The template with its condition replaced: the old one (from the first "&" up to the
// first ":", or ";" when there is no ":") is removed, the new one goes before the
// first ":" (or ";"; at the very start when there is neither).
std::string withFlagCondition(std::string_view templateLine, std::string_view condition);

// The dialog's entries: the kind's flag lines, with "*" as the first character of every
// entry whose flag (at most maxFlag + 1) has a comment in the script when `markComments`.
std::vector<std::string> flagEntries(const std::vector<std::string>& flagLines,
                                     const std::vector<std::string>& scriptLines,
                                     bool markComments, int maxFlag);
// The entry with its first character set to "*" (marked) or a space.
std::string markedFlagEntry(std::string_view entry, bool marked);

// "Remove" of a flag comment: the line to delete (from 1; 0 when the script has no line
// containing "AUTO_CommentForFlag" + flag + "=" in any letter case), the caret line afterwards and the
// bookmark lines afterwards (tabs below the deleted line move up by one).
struct FlagCommentRemoval {
  int line = 0;
  int caretLine = 1;
  std::vector<int> bookmarkLines;
};
FlagCommentRemoval removeFlagComment(const std::vector<std::string>& scriptLines, int flag,
                                     int caretLine, const std::vector<int>& bookmarkLines);

// Whether a double click on item `position` of a list opens the dialog. `flagsDialogue`
// is the setting, `setFlagsShown` whether the menu item "Set flags..." is visible,
// `firstFlagItem` the kind's "_1stItemForFlags" value.
bool opensFlagsDialog(bool flagsDialogue, bool setFlagsShown, int position, int firstFlagItem,
                      bool hasFlagLines);

}  // namespace klq::syntax
