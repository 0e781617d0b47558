// The settings the converter reads, kept apart so the file steps link without them.
#include "converter/FileConverter.h"
#include "settings/SettingsStore.h"

namespace klq::converter {

bool writePoweredBy(Registry& registry) {
  return SettingsStore(registry, {}).writePoweredBy();
}

std::string mainCaption() { return std::string("KLQ Script Editor v.") + KLQ_VERSION; }

}  // namespace klq::converter
