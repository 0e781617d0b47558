/*
 * Connects the rows of the external tools table to their menu commands and launches the chosen
 * program. attach() must come first, as it stores the command table that the enabling code works
 * on. A run turns the tool's path into a launch plan, checks the launcher if one is needed, and
 * passes the program with its argument list to the desktop service; each failure ends in a
 * warning.
 */
#include "settings/ui/ExternalToolsFeature.h"
#include "platform/ui/QtText.h"
#include "settings/InterfaceTexts.h"

#include <QDir>
#include <QStringList>

#include "host/ui/CommandTable.h"
#include "platform/ui/Desktop.h"
#include "settings/ExternalTools.h"
#include "settings/SettingsStore.h"
#include "settings/ui/DesktopOpen.h"

namespace klq::ui {

klq::app::cmd::Id toolCommand(const klq::ExternalTool& tool) { return klq::app::cmd::Id(tool.command); }

void ExternalToolsFeature::attach(klq::app::CommandTable& commands) {
  commands_ = &commands;
  // The handlers keep pointers to the table's rows, so the table must neither move nor lose its
  // rows while the commands can run.
  for (const klq::ExternalTool& tool : klq::externalTools())
    commands.on(toolCommand(tool), [this, t = &tool] { runTool(*t); });
}

void ExternalToolsFeature::enableToolCommands() {
  // Settings may be applied before attach() has supplied the table.
  if (!commands_) return;
  for (const klq::ExternalTool& tool : klq::externalTools())
    commands_->setEnabled(toolCommand(tool), klq::isProgramFile(klq::toolPath(ctx_.settings(), tool)));
}

void ExternalToolsFeature::runTool(const klq::ExternalTool& tool) {
  klq::SettingsStore& settings = ctx_.settings();
  settings.openKey(klq::SettingsKey::Settings);
  const std::string path = klq::toolPath(settings, tool);
  const auto plan = klq::planLaunch(path, tool.gameFolderAsWorkDir,
                                    settings.getString(klq::Setting::WindowsLauncher));
  // The file may have gone since the commands were last enabled. The command stays disabled until
  // enableToolCommands() finds the file again.
  if (!plan) {
    if (commands_) commands_->setEnabled(toolCommand(tool), false);
    warnUser(ctx_, ctx_.messageText(klq::Message::Message3, {textOf(path)}));
    return;
  }
  // Testing for arguments first also makes arguments.front() below valid; it is shown as the
  // program that the launcher was to run.
  if (!plan->arguments.empty() && klq::findExecutable(plan->program).empty()) {
    // A Windows program runs through the launcher: say which is missing and where it is set.
    warnUser(ctx_, formatText(ctx_, "ExternalTools", "LauncherMissing",
                              {textOf(plan->program), QDir::toNativeSeparators(textOf(plan->arguments.front())),
                               textOf(klq::settingInfo(klq::Setting::WindowsLauncher).name)}));
    return;
  }
  QStringList arguments;
  for (const std::string& a : plan->arguments) arguments << textOf(a);
  QString error;
  if (!DesktopService::current().startProgram(textOf(plan->program), arguments, textOf(plan->workDir), &error))
    warnUser(ctx_, formatText(ctx_, "ExternalTools", "StartFailed", {textOf(plan->program), error}));
}

}  // namespace klq::ui
