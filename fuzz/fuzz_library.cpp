// Library files: any bytes parse; writing the decoded values back and reading them
// again gives the same stored values.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/LibraryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const klq::library::LibraryFile f = klq::library::parseLibraryFile(bytes);
  if (klq::library::encodeMultiline(f.decodedDescription()) != f.description) __builtin_trap();
  if (klq::library::encodeMultiline(f.decodedScript()) != f.script) __builtin_trap();
  const klq::library::LibraryFile again = klq::library::parseLibraryFile(
      klq::library::libraryFileBytes(f.title, f.decodedDescription(), f.decodedScript()));
  if (again.title != f.title || again.description != f.description || again.script != f.script)
    __builtin_trap();
  return 0;
}
