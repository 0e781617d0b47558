#pragma once
// Dates as the windows show them: the short date of klq::shortDate (the same text the
// saves write), the time in the user's long format.
#include <QDateTime>
#include <QLocale>
#include <QString>

#include "platform/DateText.h"
#include "platform/ui/QtText.h"

namespace klq::ui {

// A file's last change: the short date and the long time, the date alone when the time
// is midnight exactly.
inline QString fileDateText(const QDateTime& when) {
  QString out = textOf(klq::shortDate(when.toSecsSinceEpoch()));
  const QTime t = when.time();
  if (t.hour() != 0 || t.minute() != 0 || t.second() != 0)
    out += ' ' + QLocale::system().toString(t, QLocale::LongFormat);
  return out;
}

}  // namespace klq::ui
