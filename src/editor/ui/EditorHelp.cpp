#include "editor/ui/EditorHelp.h"

#include "platform/Files.h"
#include "platform/ui/Dialogs.h"
#include "settings/LanguageFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace klq::ui {

void openEditorHelp(klq::app::AppContext& context, int topic) {
  const std::string path =
      klq::resolveCase(context.language().editorHelpPath(context.programDir().toStdString()));
  if (!klq::pathExists(path)) {
    const QString text = QString::fromStdString(context.language().message(
        2, {QDir::toNativeSeparators(QString::fromStdString(path)).toStdString()}));
    message(context.mainWindow(), text, context.caption(), MsgIcon::Warning);
    return;
  }
  // A help viewer that knows topics takes the fragment; others open the file.
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
  url.setFragment(QString::number(topic));
  QDesktopServices::openUrl(url);
}

}  // namespace klq::ui
