#pragma once
// The editor help: the manual (Help/ in the program folder) opened with the system's
// handler at the page of the window that asks, or the help file the language file names
// when that is an HTML file that exists; "File ... not found!" when there is neither.
// Every help button, F1 in the windows that have one, and the "?" menu's editor help
// come here.
#include "host/ui/Feature.h"

class QWidget;

namespace klq::ui {

// `topic` is the window's help number (klq::HelpTopic; 0 for the contents). Messages go
// to `parent`, or the main window when it is null.
void openEditorHelp(klq::app::AppContext& context, int topic, QWidget* parent = nullptr);

}  // namespace klq::ui
