// The settings the converter reads, kept apart so the file steps link without them.
#include "converter/FileConverter.h"
#include "platform/Registry.h"

namespace klq::converter {

bool writePoweredBy(const Registry& registry) {
  if (!registry.keyExists(kMakerKey)) return false;
  return registry.readBool(kMakerKey, "WritePoweredBy").value_or(true);
}

std::string mainCaption() { return std::string("KLQ Script Editor v.") + KLQ_VERSION; }

}  // namespace klq::converter
