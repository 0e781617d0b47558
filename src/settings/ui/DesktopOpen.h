#pragma once
// What the help and link commands share: opening an address or a file with the
// desktop's handler, and saying in a message box what could not be done.
#include <QString>
#include <QStringList>

class QUrl;

namespace klq::app {
class AppContext;
}

namespace klq::ui {

// A template of the active language file with its "%s" filled by `args`.
QString formatText(klq::app::AppContext& ctx, const char* section, const char* key, const QStringList& args);
// A warning over the main window.
void warnUser(klq::app::AppContext& ctx, const QString& text);
// Opens `url` with the desktop's handler; says so, naming `shown`, when nothing opens it
// (now, or later when the opener finds no program for it).
bool openWithDesktop(klq::app::AppContext& ctx, const QUrl& url, const QString& shown);

}  // namespace klq::ui
