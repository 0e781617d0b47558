#include "converter/ui/FileConverterFeature.h"

#include "app/CommandTable.h"
#include "converter/ui/FileConverterWindow.h"

namespace klq::ui {

void FileConverterFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::FileConverter, [this] {
    TForm_ReConvertKLQ window(ctx_.registry(), ctx_.language(), ctx_.caption(), ctx_.mainWindow());
    window.exec();
  });
}

}  // namespace klq::ui
