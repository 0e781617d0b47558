#include "converter/ui/FileConverterFeature.h"

#include "host/ui/CommandTable.h"
#include "converter/ui/FileConverterWindow.h"
#include "editor/ui/EditorHelp.h"

namespace klq::ui {

void FileConverterFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::FileConverter, [this] {
    TForm_ReConvertKLQ window(ctx_.registry(), ctx_.language(), ctx_.caption(), ctx_.mainWindow());
    window.setHelpHandler([this, &window](int topic) { openEditorHelp(ctx_, topic, &window); });
    window.exec();
  });
}

}  // namespace klq::ui
