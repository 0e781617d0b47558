#include "settings/ExternalTools.h"

#include <unistd.h>

#include <cstdlib>
#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/PeVersion.h"

namespace klq {

const std::vector<ExternalTool>& externalTools() {
  static const std::vector<ExternalTool> tools = {
      {"RunVael3", Setting::PathToVael3, true},
      {"Mapeditor1", Setting::PathToMapEditor, false},
      {"Cmdeditor", Setting::PathToCMDEditor, false},
      {"Klqsm1", Setting::PathToKLQ_SM, false},
      {"ResEd1", Setting::PathToResEditor, false},
  };
  return tools;
}

std::string toolPath(const SettingsStore& settings, const ExternalTool& tool) {
  return settings.findString(tool.pathSetting).value_or(" ");
}

bool isProgramFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<LaunchPlan> planLaunch(const std::string& path, bool gameFolderAsWorkDir,
                                     const std::string& windowsLauncher) {
  if (!isProgramFile(path)) return std::nullopt;
  LaunchPlan plan;
  if (isPeFile(path)) {
    plan.program = windowsLauncher.empty() ? std::string("wine") : windowsLauncher;
    plan.arguments = {path};
  } else {
    plan.program = path;
  }
  if (gameFolderAsWorkDir) plan.workDir = dirName(path);
  return plan;
}

std::string findExecutable(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= dirs.size()) {
    std::size_t end = dirs.find(':', from);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > from ? dirs.substr(from, end - from) : ".";
    const std::string candidate = joinPath(dir, name);
    if (isProgramFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    from = end + 1;
  }
  return {};
}

}  // namespace klq
