// The PCX decoder over arbitrary members.
#include "lod/LOD.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Aborts the run when pcxToBmp reports success but the result is shorter than a bitmap's 54 header
// bytes or lacks the leading 'B'.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static klq::lod::TLOD lod;
  if (!lod.loadMember(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  std::string bmp;
  if (lod.pcxToBmp(bmp) && (bmp.size() < 54 || bmp[0] != 'B')) __builtin_trap();
  return 0;
}
