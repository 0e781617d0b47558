// INI files: parsing any bytes, then a write and a re-read, must agree with itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  klq::IniFile ini = klq::IniFile::fromBytes(bytes);
  for (const std::string& section : ini.sections()) {
    for (const std::string& key : ini.keys(section)) {
      if (!ini.valueExists(section, key)) __builtin_trap();
    }
    (void)ini.entries(section);
    (void)ini.sectionLines(section);
  }

  // The first three lines of the input name a section, a key and a value to write.
  std::string parts[3];
  std::size_t at = 0;
  for (std::string& part : parts) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    part = std::string(bytes.substr(at, end - at));
    at = end < bytes.size() ? end + 1 : end;
  }
  if (ini.writeString(parts[0], parts[1], parts[2])) {
    klq::IniFile again = klq::IniFile::fromBytes(ini.toBytes());
    if (again.value(parts[0], parts[1]) != parts[2]) __builtin_trap();
    if (again.toBytes() != ini.toBytes()) __builtin_trap();
  }
  ini.deleteKey(parts[0], parts[1]);
  if (ini.valueExists(parts[0], parts[1])) __builtin_trap();
  ini.eraseSection(parts[0]);
  if (ini.sectionExists(parts[0])) __builtin_trap();
  return 0;
}
