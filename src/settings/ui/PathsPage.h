#pragma once
// The "Paths" page of the settings dialog: the companion programs' paths and the script
// library folder, each a box with a "..." picker.
#include <QPointer>

#include <string>
#include <QWidget>

#include <array>

#include "host/ui/Feature.h"

class QLineEdit;

namespace klq {
struct ExternalTool;
}

namespace klq::ui {

class PathsPage : public klq::app::SettingsPage {
 public:
  explicit PathsPage(klq::app::AppContext& ctx) : ctx_(ctx) {}

  QString title() const override;
  QWidget* widget(QWidget* parent) override;
  void load() override;
  void apply() override;

 private:
  void build(QWidget* parent);
  void pickProgram(const klq::ExternalTool& tool);
  void pickLibrary();
  void pickLauncher();
  QLineEdit* box(const char* name) const;
  // The user's own library folder, the library when no folder is set.
  std::string userLibrary() const;

  klq::app::AppContext& ctx_;
  QPointer<QWidget> page_;
};

}  // namespace klq::ui
