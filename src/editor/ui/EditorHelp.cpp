/*
 * Resolves the help page, then hands it to the desktop's opener. With no page found, it warns with
 * the path the language file gave and stops. A failed opening is reported through one callback,
 * either during the call or later.
 */
#include "editor/ui/EditorHelp.h"

#include "editor/CodePage.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"
#include "settings/HelpFiles.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"

#include <QDir>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace klq::ui {

void openEditorHelp(klq::app::AppContext& context, int topic, QWidget* parent) {
  const std::string programDir = context.programDir().toStdString();
  const std::string named = context.language().editorHelpPath(programDir);
  QWidget* owner = parent ? parent : context.mainWindow();
  const auto file = klq::editorHelpFile(named, programDir, klq::helpTopic(topic));
  if (!file) {
    const QString text =
        context.messageText(klq::Message::Message3, {QDir::toNativeSeparators(QString::fromStdString(named))});
    message(owner, text, parent ? parent->windowTitle() : context.caption(), MsgIcon::Warning);
    return;
  }
  const QString local = QString::fromStdString(*file);
  const std::string text = klq::formatTemplate(context.language().text("ExternalTools", "OpenFailed"),
                                               {QDir::toNativeSeparators(local).toStdString()});
  const QString shown = QString::fromStdString(context.editor().codePage().toUtf8(text));
  // Title and text are settled now and copied into the callback, which may run after the asking
  // window is gone; the QPointer then gives null instead of a dangling owner.
  const QString title = parent ? parent->windowTitle() : context.caption();
  // The opener may say only later that no program takes the page.
  auto failed = [owner = QPointer<QWidget>(owner), shown, title] { message(owner, shown, title, MsgIcon::Warning); };
  // A false result is a failure known at once, so the callback runs here.
  if (!DesktopService::current().openUrl(QUrl::fromLocalFile(local), failed)) failed();
}

}  // namespace klq::ui
