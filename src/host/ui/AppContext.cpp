#include "host/ui/Feature.h"

#include "editor/CodePage.h"
#include "settings/LanguageFile.h"

namespace klq::app {

const klq::CodePage& AppContext::codePage() const { return klq::CodePage::standard(); }

QString AppContext::shown(std::string_view bytes) const {
  return QString::fromStdString(codePage().toUtf8(bytes));
}

QString AppContext::text(std::string_view section, std::string_view key,
                         std::string_view fallback) const {
  return shown(language().text(section, key, fallback));
}

QString AppContext::messageText(int number) const {
  // "Message1".."Message8"; "Message3-1" sits between 3 and 4 in the template list.
  const int position = number == 31 ? 3 : number <= 3 ? number - 1 : number;
  return shown(language().messageTemplate(position));
}

QString AppContext::messageText(int number, const QString& arg) const {
  QString t = messageText(number);
  const int at = t.indexOf(QLatin1String("%s"));
  if (at >= 0) t.replace(at, 2, arg);
  return t;
}

}  // namespace klq::app
