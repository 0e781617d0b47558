// File versions of program files: any bytes give a text, never a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/PeVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string version = klq::fileVersionFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)version;
  return 0;
}
