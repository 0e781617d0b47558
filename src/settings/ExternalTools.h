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

// One program of the Tools menu.
struct ExternalTool {
  const char* command;     // control name of its menu item
  Setting pathSetting;     // where its path is kept
  bool gameFolderAsWorkDir;  // the game starts in its own folder
};
// "RunVael3", "Mapeditor1", "Cmdeditor", "Klqsm1", "ResEd1", in menu order.
const std::vector<ExternalTool>& externalTools();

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
