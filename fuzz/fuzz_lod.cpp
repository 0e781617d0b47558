// OpenLOD, FindNumberOfFile and ExtractSomeFile over arbitrary archives.
//
// A whole archive is at least 320,092 bytes, almost all of it directory slots, so the
// input is taken in a compact form: its first 604 bytes are the header and the first
// 16 directory slots, the rest of the directory is zeros, and the remaining input
// follows the directory at offset 320,092 (where members normally start).
#include "lod/LOD.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
constexpr std::size_t kHead = 92 + 16 * 32;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static klq::lod::TLOD lod;
  const char* bytes = reinterpret_cast<const char*>(data);
  // One buffer for every input: a fresh 320 KB archive per run would cost more than the run.
  static std::string archive;
  archive.assign(bytes, std::min(size, kHead));
  if (size > kHead) {
    archive.resize(klq::lod::TLOD::kMinArchiveSize, '\0');
    archive.append(bytes + kHead, size - kHead);
  }
  lod.swapArchiveBytes(archive);
  struct GiveBack {
    std::string& bytes;
    ~GiveBack() { lod.swapArchiveBytes(bytes); }
  } giveBack{archive};
  if (!lod.OpenLOD()) return 0;
  lod.FindNumberOfFile("NOT-THERE.PCX");
  const int n = std::min(lod.usableEntries(), 16);
  for (int i = 0; i < n; ++i) {
    const auto e = lod.entry(i);
    const std::int32_t found = lod.FindNumberOfFile(e.name);
    if (found < 0 || found > i) __builtin_trap();  // an entry is always found by its own name
    if (lod.ExtractSomeFile(static_cast<std::uint16_t>(i), 0, "")) {
      if (lod.DataSize() != e.size) __builtin_trap();
      std::uint8_t probe[16];
      lod.setReadPos(static_cast<std::int64_t>(e.size) - 8);
      lod.ReadData(probe, sizeof probe);
    }
  }
  return 0;
}
