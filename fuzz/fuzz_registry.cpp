// The registry file: whatever parses must write back as text that parses to the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Registry.h"

// The check has two halves: a refused text must come back clean and explained, and an accepted one
// must list keys that its own lookup finds and survive being written and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  klq::RegistryData parsed;
  std::string error;
  if (!klq::parseRegistryText(text, parsed, &error)) {
    // Keys left over from a failed parse trap, and so does a failure without a message.
    if (!parsed.keys.empty() || error.empty()) __builtin_trap();
    return 0;
  }
  for (const klq::RegistryKey& key : parsed.keys) {
    (void)parsed.subkeys(key.path);
    if (!parsed.keyExists(key.path)) __builtin_trap();
  }
  std::string written = parsed.toText();
  klq::RegistryData again;
  if (!klq::parseRegistryText(written, again, &error)) __builtin_trap();
  // The input may be spelled differently from what toText() writes, so the two written texts are
  // compared, not the input.
  if (again.toText() != written) __builtin_trap();
  return 0;
}
