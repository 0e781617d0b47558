#include "textres/ui/TextResourcesFeature.h"

#include "host/ui/CommandTable.h"
#include "editor/ui/EditorHelp.h"
#include "textres/ui/TextResourcesWindow.h"

namespace klq::ui {

void TextResourcesFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::TextResources, [this] {
    TTxtResMan window(&ctx_.editor(), ctx_.language(), ctx_.caption(), ctx_.mainWindow());
    window.setHelpHandler([this, &window](int topic) { openEditorHelp(ctx_, topic, &window); });
    window.exec();
  });
}

}  // namespace klq::ui
