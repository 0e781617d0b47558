#pragma once
// The game and the four companion programs of the Tools menu, and how one is started.
//
// A program is always started from an argument list, never from a shell command line:
// a path from the settings can hold blanks, quotes or semicolons and still names one
// file. A Windows program file (a PE file) goes through the Windows launcher of the
// settings ("WindowsLauncher", default "wine") with the file as its one argument; any
// other file is started itself.
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsStore.h"

namespace klq {

// One program of the Tools menu: everything the menu, the settings dialog's paths page
// and its rules know of it. Adding a program is a row here, its path setting and its
// language lines.
struct ExternalTool {
  const char* command;        // its command, the object name of its menu item
  const char* captionKey;     // its menu caption: key of the "MainMenu" section
  const char* caption;        // ... and the caption's built-in text
  const char* keys;           // its menu key
  Setting pathSetting;        // where its path is kept
  const char* defaultName;    // where it usually lives, relative to the game folder
  bool gameFolderAsWorkDir;   // the game starts in its own folder
  // Its box on the paths page: the place from the top (the library folder's box is the
  // fourth), the box's name, its caption's key in "Settings" and the caption's
  // built-in text.
  int pagePosition;
  const char* pathBox;
  const char* pathCaptionKey;
  const char* pathCaption;
  // The box's file picker: its title, the part of its filter shown to the user, the file
  // name it proposes, and the tool whose box's folder it starts in (by command).
  const char* pickerTitle;
  const char* pickerFilter;
  const char* proposedName;
  const char* pickerStartsAt;
};
// The Tools menu's programs, in menu order.
const std::vector<ExternalTool>& externalTools();
// The program whose path is kept in `pathSetting`, or nullptr.
const ExternalTool* externalToolBySetting(Setting pathSetting);
// The program of a command, or nullptr.
const ExternalTool* externalToolByCommand(const std::string& command);

// What to start: the program, its arguments, and the working folder ("" keeps the
// editor's own).
struct LaunchPlan {
  std::string program;
  std::vector<std::string> arguments;
  std::string workDir;
};

// The path a Run command tries: the setting, or " " (one blank, which names no file)
// when the setting is absent.
std::string toolPath(const SettingsStore& settings, const ExternalTool& tool);
// The file `path` names, its letter case tolerated ("J7WMAPED.EXE" finds "j7wmaped.exe"),
// as it is on disk; "" when there is none (a folder does not count). The settings dialog
// and the Run commands accept the same paths by this rule.
std::string findProgramFile(const std::string& path);
// Whether findProgramFile finds a file.
bool isProgramFile(const std::string& path);
// How to start the program at `path`; nullopt when no file is there.
std::optional<LaunchPlan> planLaunch(const std::string& path, bool gameFolderAsWorkDir,
                                     const std::string& windowsLauncher);
// The full path of an executable `name` found on $PATH ("" when none); a name with a
// slash is taken as a path.
std::string findExecutable(const std::string& name);

}  // namespace klq
