// The registry text of a compatibility prefix: any bytes give a value or none, never a
// read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/CompatibilityPrefix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = klq::prefixRegistryString(text, "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5", "AppPath");
  (void)value;
  return 0;
}
