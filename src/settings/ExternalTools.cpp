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

namespace {
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string findProgramFile(const std::string& path) {
  if (path.empty()) return {};
  if (isRegularFile(path)) return path;
  const std::string found = resolveCase(path);
  return isRegularFile(found) ? found : std::string();
}

bool isProgramFile(const std::string& path) { return !findProgramFile(path).empty(); }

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
