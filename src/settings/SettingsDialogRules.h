#pragma once
// What the settings dialog shows and stores, without its window: the option list, the
// auto presets of the insert list editor, the language information text and the rules
// that fill and check the path boxes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsStore.h"

namespace klq {

class IniFile;

// One item of the option list, in list order.
struct DialogOption {
  Setting setting;
  const char* textKey;      // key of the "Settings" section
  bool tickedWhenAbsent;    // the dialog's own default
};
const std::vector<DialogOption>& dialogOptions();

// One item of the insert list editor's "Auto presets" menu, in menu order. The
// captions are fixed texts, not language texts.
struct AutoPreset {
  const char* caption;
  const char* token;
  bool separatorAfter;
};
const std::vector<AutoPreset>& autoPresets();

// The information label of a language file: " Languge: " ... " Comment: " ..., lines
// joined by CR LF; the defaults are "?" (and "" for the comment).
std::string languageInformation(const IniFile& languageFile);

// The companion programs of the path boxes.
enum class ToolProgram { MapEditor, Game, CmdEditor, ScriptMaster, ResourceEditor };

struct ToolPathRow {
  ToolProgram tool;
  Setting setting;
  // Where the program usually lives, relative to the game folder.
  const char* defaultName;
};
const std::vector<ToolPathRow>& toolPathRows();
const ToolPathRow& toolPathRow(ToolProgram tool);

// Whether a file (not a folder) exists at a path; the tests replace it.
using FileTest = std::function<bool(const std::string& path)>;
// The real test: an existing file, its letter case tolerated.
bool fileExistsAt(const std::string& path);
// Any existing file or folder, its letter case tolerated (false for "").
bool pathExistsAt(const std::string& path);

// The path box of a companion program when the dialog opens: the stored path when it
// names a file; else, when a path is stored, the program's usual place in the game
// folder when a file is there; empty otherwise (nothing stored, or nothing found).
std::string toolPathAtOpening(const std::optional<std::string>& stored, const std::string& gameDir,
                              ToolProgram tool, const FileTest& isFile = fileExistsAt);

// The library box when the dialog opens: empty when no folder is stored (the library
// is then the user's library folder `userLibrary`); the stored path when it exists;
// else userLibrary, gameDir/Library, or programDir, the first that exists.
std::string libraryPathAtOpening(const std::optional<std::string>& stored,
                                 const std::string& programDir, const std::string& gameDir,
                                 const std::string& userLibrary, const FileTest& exists = pathExistsAt);

// At Apply: a program path that names no file becomes empty.
std::string toolPathAtApply(const std::string& box, const FileTest& isFile = fileExistsAt);
// At Apply: an empty library box stays empty (the user's library folder); a path that
// does not exist becomes userLibrary when that exists, else programDir.
std::string libraryPathAtApply(const std::string& box, const std::string& programDir,
                               const std::string& userLibrary, const FileTest& exists = pathExistsAt);

// The font the dialog shows when nothing is stored.
inline constexpr const char* kDialogDefaultFont = "Courier New";
inline constexpr int kMinFontSize = 6;
inline constexpr int kMaxFontSize = 64;

}  // namespace klq
