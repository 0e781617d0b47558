#pragma once
// Icons drawn by the program itself, so the program folder needs no picture files.
#include <QIcon>
#include <QString>

namespace klq::app {

// The program icon.
QIcon appIcon();
// A tool button picture: a short text (one to three characters) in a rounded frame.
QIcon glyphIcon(const QString& glyph, const QColor& colour);

}  // namespace klq::app
