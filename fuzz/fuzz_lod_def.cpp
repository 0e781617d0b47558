// The DEF frame decoder over arbitrary members: the first two input bytes are the frame
// number, the rest is the sprite.
#include "lod/LOD.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static klq::lod::TLOD lod;
  if (size < 2) return 0;
  const std::uint16_t frame = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  if (!lod.loadMember(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2))) return 0;
  std::string bmp;
  if (lod.defFrameToBmp(frame, bmp) && bmp.size() < 1078) __builtin_trap();
  return 0;
}
