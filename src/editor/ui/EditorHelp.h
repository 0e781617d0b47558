#pragma once
// The help buttons of the feature windows: the editor help file named by the language
// file, opened with the system's handler at a topic; "File ... not found!" when it is
// missing.
#include "app/Feature.h"

namespace klq::ui {

void openEditorHelp(klq::app::AppContext& context, int topic);

}  // namespace klq::ui
