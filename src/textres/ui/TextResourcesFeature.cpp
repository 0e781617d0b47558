#include "textres/ui/TextResourcesFeature.h"

#include "host/ui/CommandTable.h"
#include "editor/ui/EditorHelp.h"
#include "textres/ui/TextResourcesWindow.h"

namespace klq::ui {

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::Tools, 1, true, klq::app::cmd::TextResources.name, nullptr, "F7"},
};
// clang-format on
}  // namespace

klq::app::CommandRows TextResourcesFeature::commandRows() const { return {kRowEntries, {}, {}}; }

void TextResourcesFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::TextResources, [this] {
    TTxtResMan window(&ctx_.editor(), ctx_.language(), ctx_.caption(), ctx_.mainWindow());
    window.setHelpHandler([this, &window](int topic) { openEditorHelp(ctx_, topic, &window); });
    window.exec();
  });
}

}  // namespace klq::ui
