#pragma once
// The Tools menu's programs (the rows of klq::externalTools()): each Run command starts
// its program, and is enabled exactly when the program's file exists.
//
// Programs are started through klq::ui::DesktopService, from argument lists only.
#include <QObject>

#include "host/ui/Commands.h"
#include "host/ui/Feature.h"

namespace klq {
struct ExternalTool;
}

namespace klq::ui {

// The command of a program of the Tools menu.
klq::app::cmd::Id toolCommand(const klq::ExternalTool& tool);

class ExternalToolsFeature : public QObject, public klq::app::Feature {
  Q_OBJECT

 public:
  explicit ExternalToolsFeature(klq::app::AppContext& ctx) : ctx_(ctx) {}

  void attach(klq::app::CommandTable& commands) override;
  // The Run commands follow the paths of the settings.
  void applySettings() override { enableToolCommands(); }

  // Enables each Run command whose program file exists and disables the others.
  void enableToolCommands();
  // Starts the program, or says "Message3" and disables its command.
  void runTool(const klq::ExternalTool& tool);

 private:
  klq::app::AppContext& ctx_;
  klq::app::CommandTable* commands_ = nullptr;
};

}  // namespace klq::ui
