/*
 * Holds the table of the Tools menu's programs and works out how to start one, without starting
 * it. A path from the settings goes through findProgramFile, which settles the spelling on disk,
 * and planLaunch then looks at the file's content to choose between running it directly and
 * handing it to the Windows launcher. Nothing here reports an error text: an empty string, nullopt
 * or nullptr means not found.
 */
#include "settings/ExternalTools.h"

#include <unistd.h>

#include <cstdlib>
#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/PeVersion.h"

namespace klq {

// The table is static and constant, so the pointers that the two look-ups return stay valid until
// the program ends. Rows stand in menu order, while pagePosition orders the boxes on the paths
// page separately, counted from 0; 3 is left out for the library folder's box.
const std::vector<ExternalTool>& externalTools() {
  // The script master is looked for and proposed at the same place, in its own folder.
  // The CMD editor's picker starts in the game's folder.
  // clang-format off
  static const std::vector<ExternalTool> tools = {
      {"RunVael3", "10", "Run Vael3", "Shift+F1", Setting::PathToVael3, "J7Zyx.EXE", true,
       1, "Edit2", "GroupBox2", "Path To Vael3",
       "Set path to Vael3,5", "J7Zyx.EXE", "J7Zyx.EXE", "RunVael3"},
      {"Mapeditor1", "9", "Run Map Editor", "Shift+F2", Setting::PathToMapEditor, "J7WMAPED.EXE", false,
       0, "Edit1", "GroupBox1", "Path To Vael3 Map Editor",
       "Set path to Vael3 map editor", "j7wmaped.exe", "J7WMapEd.EXE", "Mapeditor1"},
      {"Cmdeditor", "12", "Run CMD Editor", "Shift+F3", Setting::PathToCMDEditor, "CmdEdit.exe", false,
       2, "Edit4", "GroupBox3", "Path To CMD-Editor",
       "Set path to CMD Editor", "CmdEdit.exe", "CmdEdit.EXE", "RunVael3"},
      {"Klqsm1", "13", "Run KLQ Script Master", "Shift+F4", Setting::PathToKLQ_SM, "KLQ_SM/KLQ_SM.EXE", false,
       4, "Edit5", "GroupBox9", "Path To KLQ Script Master",
       "Set path to KLQ Script Master", "KLQ_SM.exe", "KLQ_SM.EXE", "Klqsm1"},
      {"ResEd1", "18", "Run Resource Editor", "Shift+F5", Setting::PathToResEditor, "ResEdit.exe", false,
       5, "Edit6", "GroupBox11", "Path To Resource Editor",
       "Set path to Resource Editor", "ResEdit.exe", "ResEdit.exe", "ResEd1"},
  };
  // clang-format on
  return tools;
}

const ExternalTool* externalToolBySetting(Setting pathSetting) {
  for (const ExternalTool& tool : externalTools())
    if (tool.pathSetting == pathSetting) return &tool;
  return nullptr;
}

const ExternalTool* externalToolByCommand(const std::string& command) {
  for (const ExternalTool& tool : externalTools())
    if (command == tool.command) return &tool;
  return nullptr;
}

std::string toolPath(const SettingsStore& settings, const ExternalTool& tool) {
  return settings.findString(tool.pathSetting).value_or(" ");
}

namespace {
bool isRegularFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file counts as one.
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string findProgramFile(const std::string& path) {
  if (path.empty()) return {};
  // The exact spelling is tried first and wins when names in the folder differ only in case.
  if (isRegularFile(path)) return path;
  const std::string found = resolveCase(path);
  return isRegularFile(found) ? found : std::string();
}

bool isProgramFile(const std::string& path) { return !findProgramFile(path).empty(); }

// For a PE file found as "/g/J7Zyx.EXE", with no launcher set and the game folder wanted, the plan
// is "wine", the one argument "/g/J7Zyx.EXE" and the working folder "/g". The file's spelling on
// disk is used throughout, not the one passed in.
std::optional<LaunchPlan> planLaunch(const std::string& path, bool gameFolderAsWorkDir,
                                     const std::string& windowsLauncher) {
  const std::string file = findProgramFile(path);
  if (file.empty()) return std::nullopt;
  LaunchPlan plan;
  if (isPeFile(file)) {
    plan.program = windowsLauncher.empty() ? std::string("wine") : windowsLauncher;
    plan.arguments = {file};
  } else {
    plan.program = file;
  }
  if (gameFolderAsWorkDir) plan.workDir = dirName(file);
  return plan;
}

std::string findExecutable(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  // "<=" lets an empty last entry be seen: "/a:" tries "/a" and then ".", because an empty entry
  // in PATH means the current folder.
  while (from <= dirs.size()) {
    std::size_t end = dirs.find(':', from);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > from ? dirs.substr(from, end - from) : ".";
    const std::string candidate = joinPath(dir, name);
    if (isRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = end + 1;
  }
  return {};
}

}  // namespace klq
