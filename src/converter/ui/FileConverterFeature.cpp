/*
 * Ties the converter command to a window that lives on the stack for one modal showing, and gives
 * the command its Tools menu row and key.
 */
#include "converter/ui/FileConverterFeature.h"

#include "host/ui/CommandTable.h"
#include "converter/ui/FileConverterWindow.h"
#include "editor/ui/EditorHelp.h"

namespace klq::ui {

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::Tools, 2, false, klq::app::cmd::FileConverter.name, nullptr, "F8"},
};
// clang-format on
}  // namespace

klq::app::CommandRows FileConverterFeature::commandRows() const { return {kRowEntries, {}, {}}; }

void FileConverterFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::FileConverter, [this] {
    TForm_ReConvertKLQ window(ctx_.registry(), ctx_.language(), ctx_.caption(), ctx_.mainWindow());
    // The window stores this handler itself, so the captured reference cannot outlive the window
    // it points to.
    window.setHelpHandler([this, &window](int topic) { openEditorHelp(ctx_, topic, &window); });
    window.exec();
  });
}

}  // namespace klq::ui
