#pragma once
// The script information header: the "AUTO_" keys that describe a script, the values
// the information editor offers, and the rows of the information window with the
// statistics of the document. Texts are code-page bytes; the lines are the editor's
// lines without their breaks.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace klq {

// Every header key begins so; the tokenizer shows such a line as a comment and the
// checker skips it.
inline constexpr std::string_view kHeaderKeyPrefix = "AUTO_";
// A header line that is added goes below the first line holding this fixed word (the
// configured begin word does not move it).
inline constexpr std::string_view kHeaderAnchorWord = "XJQE";

inline constexpr const char* kScriptNameKey = "AUTO_ScriptName";
inline constexpr const char* kScriptVersionKey = "AUTO_ScriptVersion";
inline constexpr const char* kScriptDateKey = "AUTO_ScriptDate";
inline constexpr const char* kScriptAuthorKey = "AUTO_ScriptAuthor";
inline constexpr const char* kScriptKlqVersionKey = "AUTO_ScriptKLQVersion";
inline constexpr const char* kScriptLanguageKey = "AUTO_ScriptLanguage";
inline constexpr const char* kPoweredByKey = "AUTO_PoweredBy";
inline constexpr const char* kFlagCommentPrefix = "AUTO_CommentForFlag";

// "AUTO_CommentForFlag" + flag.
std::string flagCommentKey(int flag);

// The flag comments of a script: for every flag number n >= 1 whose key
// "AUTO_CommentForFlag" + n has a line, the value of its first line (which may be
// empty). Found in one pass over the lines, however large the flag numbers allowed.
std::map<int, std::string> flagCommentLines(const std::vector<std::string>& lines);

// --- information editor ----------------------------------------------------------------

// The six boxes of the information editor, in their order.
struct VersionFormValues {
  std::string name, version, date, author, klqVersion, language;
};

// What the fallbacks are made of.
struct VersionFormDefaults {
  std::string documentPath;  // "Untitled" for a new script
  std::string today;         // the short date
  std::string userName;      // the logged-on user
  std::string klqVersion;    // "Version" of the syntax configuration
  std::string languageText;  // "<user's language> or <system language> (native)"
};

// The name fallback: the file-name part of the path up to its first ".".
std::string scriptNameFallback(std::string_view documentPath);
// The boxes as the editor opens: each key's value, or its fallback. The date is always
// today's; a user name longer than 20 characters is not offered.
VersionFormValues versionFormValues(const std::vector<std::string>& lines,
                                    const VersionFormDefaults& defaults);
// "Ok": the (key, text) pairs to set, in the order name, version, date, author, KLQ
// version, language, leaving out the empty boxes.
std::vector<std::pair<std::string, std::string>> versionFormWrites(const VersionFormValues& values);

// --- information window ----------------------------------------------------------------

// The labels of the information window: keys "Text3" to "Text17" of "Messages".
struct InfoTexts {
  std::string flagPrefix = "Flag #";                // Text3
  std::string fileName = "File name:";              // Text4
  std::string poweredBy = "Powered by:";            // Text5
  std::string symbols = "Symbols:";                 // Text6
  std::string lines = "Lines:";                     // Text7
  std::string flagComments = "Comments for flags:"; // Text8
  std::string undoCount = "Undo count:";            // Text9
  std::string redoCount = "Redo count:";            // Text10
  std::string title = "About document";             // Text11
  std::string name = "Script name:";                // Text12
  std::string version = "Script version:";          // Text13
  std::string date = "Date of script realise:";     // Text14
  std::string author = "Author:";                   // Text15
  std::string klqVersion = "KLQ version:";          // Text16
  std::string language = "Script language:";       // Text17
};

struct InfoRow {
  std::string label;  // a space and the label text
  std::string value;  // with its trailing space
};

struct ScriptInfo {
  std::vector<InfoRow> rowsBefore;      // path, the six keys, powered by
  std::string flagHeading;              // " " + Text8
  std::vector<std::string> flagLines;   // ' Flag # 7:  "text";'
  std::vector<InfoRow> rowsAfter;       // symbols, lines, undo, redo
};

// The window's rows for a document. `maxFlag` is "AboutScriptDialogue_MaxFlagNumber":
// flags 1 to maxFlag + 1 are listed.
ScriptInfo scriptInformation(const std::vector<std::string>& lines, std::string_view documentPath,
                             int maxFlag, int undoCount, int redoCount, const InfoTexts& texts = {});
// The same for a text whose lines are split as splitLines does, without a list of
// lines: a large script costs no more than itself.
ScriptInfo scriptInformationOfText(std::string_view text, std::string_view documentPath, int maxFlag,
                                   int undoCount, int redoCount, const InfoTexts& texts = {});
// The text "Copy" puts on the clipboard: the rows joined by CR LF.
std::string scriptInformationText(const ScriptInfo& info);

}  // namespace klq
