/*
 * Builds the completion pop-up's list, replaces a chosen macro name by its value and finds where
 * the word before the caret starts. One static table of macros serves both the list for the
 * settings dialog and the expansion, so the names cannot drift apart. Values are worked out from
 * the MacroContext at each call and nothing is cached.
 */
#include "editor/FastInsertList.h"

#include "platform/Files.h"
#include "platform/PeVersion.h"
#include "platform/Text.h"

namespace klq {

namespace {

// Fixed contact texts: the program carries no contact data of its own.
constexpr const char* kLanguageAuthorContact = "language author address not set";
constexpr const char* kTeamContact = "modification team address not set";
constexpr const char* kModPage = "modification page address not set";
constexpr const char* kAddOnPage = "add-on page address not set";
constexpr const char* kEditorAuthorContact = "editor author address not set";

// Ties a table row to its case in expandCompletionMacro. A new macro needs a value here, a row and
// a case; without the case its name would come back unexpanded.
enum class MacroId { Line, FileName, EditorVersion, LibVersion, GameVersion, GamePath, KlqVersion,
                     Mail1, Mail2, Www1, Www2, EditorAuthor };

struct MacroRow {
  MacroId id;
  CompletionMacro macro;
};

const std::vector<MacroRow>& macroRows() {
  static const std::vector<MacroRow> rows = {
      {MacroId::Line, {"[_LINE#_]", "Line number"}},
      {MacroId::FileName, {"[_FILENAME_]", "File name"}},
      {MacroId::EditorVersion, {"[_SEVER_]", "KLQ_SE version"}},
      {MacroId::LibVersion, {"[_LIB1VER_]", "XJQLib1.dll version"}},
      {MacroId::GameVersion, {"[_VAELVER_]", "Vael version"}},
      {MacroId::GamePath, {"[_VAELPATH_]", "Vael path"}},
      {MacroId::KlqVersion, {"[_KLQVER_]", "KLQ version"}},
      {MacroId::Mail1, {"[_ZYXMAIL1_]", "ZYX mail #1"}},
      {MacroId::Mail2, {"[_ZYXMAIL2_]", "ZYX mail #2"}},
      {MacroId::Www1, {"[_ZYXWWW1_]", "ZYX in WWW #1"}},
      {MacroId::Www2, {"[_ZYXWWW2_]", "ZYX in WWW #2"}},
      {MacroId::EditorAuthor, {"[_SEAUTHOR_]", "KLQ_SE author"}},
  };
  return rows;
}

std::string gameFileVersion(const MacroContext& c, const char* name) {
  const std::string path = c.gameDir + "/" + name;
  // A supplied function gets the path exactly as joined; resolveCase is applied for the default
  // reader alone.
  if (c.fileVersion) return c.fileVersion(path);
  return fileVersion(resolveCase(path));
}

}  // namespace

std::string shortInsertText(std::string_view text) {
  // The limit is 10 plus the three dots, so a shortened text is never longer than a whole one: 13
  // bytes stay as they are, 14 become 13.
  if (text.size() <= 13) return std::string(text);
  return std::string(text.substr(0, 10)) + "...";
}

std::vector<FastInsertEntry> buildFastInsertList(std::string_view beginWord,
                                                 std::string_view insListIns,
                                                 std::string_view insListCap,
                                                 const std::vector<InsertListEntry>& fileEntries) {
  std::vector<FastInsertEntry> list;
  list.push_back({std::string(beginWord), std::string(beginWord) + "\t" + kBeginWordCaption});

  // The escapes are resolved before the split, because they are what marks the line breaks. Texts
  // and captions then pair by index: a text without a caption shows nothing after its tab, and
  // surplus captions are ignored.
  const std::vector<std::string> ins = splitLines(unescape(insListIns));
  const std::vector<std::string> caps = splitLines(unescape(insListCap));
  for (std::size_t i = 0; i < ins.size(); ++i)
    list.push_back({ins[i], ins[i] + "\t" + (i < caps.size() ? caps[i] : std::string())});

  // Texts from the file are shortened for display, while the insert text stays whole.
  for (const InsertListEntry& e : fileEntries)
    list.push_back({e.item, shortInsertText(e.item) + "\t" + e.caption});
  return list;
}

const std::vector<CompletionMacro>& completionMacros() {
  static const std::vector<CompletionMacro> macros = [] {
    std::vector<CompletionMacro> m;
    for (const MacroRow& r : macroRows()) m.push_back(r.macro);
    return m;
  }();
  return macros;
}

std::string expandCompletionMacro(std::string_view text, const MacroContext& c) {
  for (const MacroRow& r : macroRows()) {
    // The whole text must match: a macro name with a space before it is inserted as written.
    if (text != r.macro.name) continue;
    switch (r.id) {
      case MacroId::Line: return std::to_string(c.caretLine);
      case MacroId::FileName: return baseName(c.documentPath);
      case MacroId::EditorVersion: return c.programVersion;
      case MacroId::LibVersion: return gameFileVersion(c, "xjqlib1.dll");
      case MacroId::GameVersion: return gameFileVersion(c, "j7zyx.exe");
      case MacroId::GamePath: return c.gameDir;
      case MacroId::KlqVersion: return c.klqVersion;
      case MacroId::Mail1: return kLanguageAuthorContact;
      case MacroId::Mail2: return kTeamContact;
      case MacroId::Www1: return kModPage;
      case MacroId::Www2: return kAddOnPage;
      case MacroId::EditorAuthor: return kEditorAuthorContact;
    }
  }
  return std::string(text);
}

bool endsCompletionWord(char c) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, count as 32 or
  // less, and break words inside UTF-8 characters.
  return static_cast<unsigned char>(c) <= 32 || kCompletionWordEnds.find(c) != std::string_view::npos;
}

std::size_t completionWordStart(std::string_view line, std::size_t caret) {
  // A caret past the end counts as the end. In "foo.bar(ba" with the caret at 10 the scan stops
  // after "(" and returns 8; right after a word end it returns the caret itself, an empty word.
  std::size_t start = std::min(caret, line.size());
  while (start > 0 && !endsCompletionWord(line[start - 1])) --start;
  return start;
}

}  // namespace klq
