// The settings the converter reads, kept apart so the file steps link without them.
#include "converter/FileConverter.h"
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "platform/DateText.h"
#include "settings/SettingsStore.h"

namespace klq::converter {

bool writePoweredBy(Registry& registry) {
  return SettingsStore(registry, {}).writePoweredBy();
}

HeaderValues headerValues(Registry& registry, std::string_view caption) {
  const CodePage& page = CodePage::ofSettings(SettingsStore(registry, {}));
  HeaderValues values;
  values.writePoweredBy = [&registry] { return writePoweredBy(registry); };
  values.caption = headerText(page, caption);
  values.today = headerText(page, shortDateToday());
  return values;
}

}  // namespace klq::converter
