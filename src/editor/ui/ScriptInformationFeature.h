#pragma once
// The script information header: the information editor (TVersionForm, toolbar button
// and Ctrl+Alt+E) and the information window (TInfoScriptForm, toolbar button,
// Ctrl+Alt+I, after a document opens when "AutoInformAboutScript" is set, and at the
// first activation).
#include "host/ui/Feature.h"

namespace klq::ui {

class ScriptInformationFeature : public klq::app::Feature {
 public:
  explicit ScriptInformationFeature(klq::app::AppContext& context) : ctx_(context) {}

  void attach(klq::app::CommandTable& commands) override;

  // The information window for the document in the editor (modal).
  void showInformation();
  // The information editor (modal); "Ok" writes the header lines.
  void editInformation();

 private:
  klq::app::AppContext& ctx_;
};

}  // namespace klq::ui
