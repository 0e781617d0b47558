#pragma once
// The script information header: the information editor (TVersionForm, toolbar button
// and Ctrl+Alt+E) and the information window (TInfoScriptForm, toolbar button,
// Ctrl+Alt+I, after a document opens when "AutoInformAboutScript" is set, and at the
// first activation).
#include "host/ui/Feature.h"

namespace klq::ui {

class ScriptFiles;

class ScriptInformationFeature : public klq::app::Feature {
 public:
  // `files` writes the edited header lines (null: the editor's changes are not written).
  ScriptInformationFeature(klq::app::AppContext& context, ScriptFiles* files) : ctx_(context), files_(files) {}

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;

  // The information window for the document in the editor (modal).
  void showInformation();
  // The information editor (modal); "Ok" writes the header lines.
  void editInformation();

 private:
  klq::app::AppContext& ctx_;
  ScriptFiles* files_;
};

}  // namespace klq::ui
