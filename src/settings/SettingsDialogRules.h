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
struct ExternalTool;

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
                              const ExternalTool& tool, const FileTest& isFile = fileExistsAt);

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

// The family name a font list's entry stands for: the list tells two families of one name
// apart by their foundry ("DejaVu Sans Mono [urw]"), which names no family at the next start.
std::string fontFamilyOf(const std::string& listEntry);

// The font the dialog shows when nothing is stored.
inline constexpr const char* kDialogDefaultFont = "Courier New";
inline constexpr int kMinFontSize = 6;
inline constexpr int kMaxFontSize = 64;

}  // namespace klq
