/*
 * Holds the settings dialog's fixed lists and the rules for its path boxes, free of any window
 * code. Each path rule exists in two forms: one fills the box at opening from the stored value,
 * the other checks what the box holds at Apply. Both take the existence test as a parameter, so
 * the choice between stored path, usual place and fallback folder can run without real files.
 */
#include "settings/SettingsDialogRules.h"

#include "platform/Files.h"
#include "settings/ExternalTools.h"
#include "settings/IniFile.h"

namespace klq {

namespace {

using S = Setting;

// clang-format off
const std::vector<DialogOption> kOptions = {
    {S::SmartCaret, "Option1", true},
    {S::FlagsDialogue, "Option2", true},
    {S::AssKLQ, "Option3", true},
    {S::AssKLQL, "Option4", true},
    {S::OpenLastFile, "Option5", false},
    {S::CopyFile, "Option6", false},
    {S::BegInstrIns, "Option7", true},
    {S::ReopenAtSaving, "Option8", true},
    {S::ShowGutter, "Option9", true},
    {S::HighlighterOn, "Option10", true},
    {S::LoadKLQAtStart, "Option11", true},
    {S::Illustrating, "Option12", true},
    {S::AutoInformAboutScript, "Option13", false},
    {S::FormatLinking, "Option14", true},
};

const std::vector<AutoPreset> kPresets = {
    {"Line number", "[_LINE#_]", true},
    {"File name", "[_FILENAME_]", false},
    {"Vael path", "[_VAELPATH_]", true},
    {"KLQ version", "[_KLQVER_]", false},
    {"Vael version", "[_VAELVER_]", false},
    {"XJQLib1.dll version", "[_LIB1VER_]", false},
    {"KLQ_SE version", "[_SEVER_]", true},
    {"ZYX in WWW #1", "[_ZYXWWW1_]", false},
    {"ZYX in WWW #2", "[_ZYXWWW2_]", false},
    {"ZYX mail #1", "[_ZYXMAIL1_]", false},
    {"ZYX mail #2", "[_ZYXMAIL2_]", true},
    {"KLQ_SE author", "[_SEAUTHOR_]", false},
};

// clang-format on

std::string withoutTrailingSlash(std::string dir) {
  // Takes off one separator but leaves a lone "/" whole, since an empty string would no longer
  // name the root.
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

}  // namespace

const std::vector<DialogOption>& dialogOptions() { return kOptions; }
const std::vector<AutoPreset>& autoPresets() { return kPresets; }

std::string languageInformation(const IniFile& file) {
  auto value = [&](const char* key, const char* fallback) {
    return file.readString("Information", key, fallback);
  };
  return " Languge: " + value("Language", "?") + "\r\n" + " Author: " + value("Author", "?") +
         "\r\n" + " Version: " + value("Version", "?") + "\r\n" + " Comment: " +
         value("Comment", "");
}

bool fileExistsAt(const std::string& path) { return isProgramFile(toSlashes(path)); }

bool pathExistsAt(const std::string& path) {
  // The empty path is refused first, before it can reach the case lookup.
  return !path.empty() && pathExists(resolveCase(toSlashes(path)));
}

std::string toolPathAtOpening(const std::optional<std::string>& stored, const std::string& gameDir,
                              const ExternalTool& tool, const FileTest& isFile) {
  // Nothing stored leaves the box empty without looking in the game folder; a stored path that
  // names no file, even "", does go on to the usual place.
  if (!stored) return {};
  if (isFile(*stored)) return *stored;
  const std::string usual = joinPath(withoutTrailingSlash(gameDir), tool.defaultName);
  return isFile(usual) ? usual : std::string();
}

std::string libraryPathAtOpening(const std::optional<std::string>& stored,
                                 const std::string& programDir, const std::string& gameDir,
                                 const std::string& userLibrary, const FileTest& exists) {
  if (!stored || stored->empty()) return {};
  if (exists(*stored)) return *stored;
  // The order is the priority: the user's own library wins over the game's.
  for (const std::string& library : {userLibrary, joinPath(withoutTrailingSlash(gameDir), "Library")})
    if (!library.empty() && exists(library)) return library;
  // The last resort is returned without an existence test.
  return programDir;
}

std::string toolPathAtApply(const std::string& box, const FileTest& isFile) {
  return isFile(box) ? box : std::string();
}

std::string libraryPathAtApply(const std::string& box, const std::string& programDir,
                               const std::string& userLibrary, const FileTest& exists) {
  // Empty is a valid choice here and must not be replaced by a folder.
  if (box.empty() || exists(box)) return box;
  return !userLibrary.empty() && exists(userLibrary) ? userLibrary : programDir;
}

std::string fontFamilyOf(const std::string& listEntry) {
  std::string family = listEntry;
  // "DejaVu Sans Mono [urw]" is cut at the last "[", index 17, and the loop below then drops the
  // space left at the end. With open > 0, an entry that is wholly bracketed, such as "[urw]",
  // keeps its text.
  if (!family.empty() && family.back() == ']') {
    const std::size_t open = family.rfind('[');
    if (open != std::string::npos && open > 0) family.erase(open);
  }
  while (!family.empty() && family.back() == ' ') family.pop_back();
  // An entry of nothing but spaces is returned as it came.
  return family.empty() ? listEntry : family;
}

}  // namespace klq
