/*
 * Turns byte strings such as language file texts into QStrings, always through the standard code
 * page.
 */
#include "host/ui/Feature.h"

#include "editor/CodePage.h"
#include "platform/ui/QtText.h"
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

QString AppContext::messageText(klq::Message message, const QStringList& args) const {
  std::vector<klq::TemplateArg> values;
  for (const QString& a : args) values.emplace_back(klq::ui::bytesOf(a));
  // The template is converted to UTF-8 before it is filled, because the arguments come from
  // bytesOf() in UTF-8 and both must share one encoding when they are joined.
  return klq::ui::textOf(
      klq::formatTemplate(klq::ui::bytesOf(shown(language().messageTemplate(message))), values));
}

}  // namespace klq::app
