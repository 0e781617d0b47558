#pragma once
// The "Paths" page of the settings dialog: the companion programs' paths and the script
// library folder, each a box with a "..." picker.
#include <QPointer>

#include <string>
#include <QWidget>

#include <vector>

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
  // The box of a program's row, or of the library folder (nullptr).
  QLineEdit* box(const klq::ExternalTool* row) const;
  // The user's own library folder, the library when no folder is set.
  std::string userLibrary() const;

  klq::app::AppContext& ctx_;
  QPointer<QWidget> page_;
  std::vector<QLineEdit*> boxes_;  // in the order of the rows, owned by page_
  QLineEdit* launcher_ = nullptr;
};

}  // namespace klq::ui
