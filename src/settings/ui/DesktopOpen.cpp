/*
 * Turns language file templates into messages and opens URLs through the desktop service.
 * openWithDesktop() prepares its failure text with formatText() before the attempt, because a
 * failure can be reported either at once, through warnUser(), or later, through the callback.
 */
#include "settings/ui/DesktopOpen.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "editor/CodePage.h"
#include "editor/ui/ScriptEditor.h"
#include "host/ui/Feature.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"

namespace klq::ui {

QString formatText(klq::app::AppContext& ctx, const char* section, const char* key, const QStringList& args) {
  // The template is converted from the editor's code page first, since the arguments are inserted
  // as UTF-8 and one string must not mix encodings.
  const std::string text = ctx.editor().codePage().toUtf8(ctx.language().text(section, key));
  std::vector<klq::TemplateArg> values;
  for (const QString& a : args) values.emplace_back(a.toStdString());
  return QString::fromStdString(klq::formatTemplate(text, values));
}

void warnUser(klq::app::AppContext& ctx, const QString& text) {
  klq::ui::message(ctx.mainWindow(), text, ctx.caption(), MsgIcon::Warning);
}

bool openWithDesktop(klq::app::AppContext& ctx, const QUrl& url, const QString& shown) {
  const QString failure = formatText(ctx, "ExternalTools", "OpenFailed", {shown});
  // QPointer: the window may be gone when the opener answers.
  auto failed = [window = QPointer<QWidget>(ctx.mainWindow()), caption = ctx.caption(), failure] {
    if (window) klq::ui::message(window, failure, caption, MsgIcon::Warning);
  };
  // True means only that no failure is known yet; the callback may still report one. It holds
  // copies of its texts because it can outlive this call.
  if (DesktopService::current().openUrl(url, failed)) return true;
  warnUser(ctx, failure);
  return false;
}

}  // namespace klq::ui
