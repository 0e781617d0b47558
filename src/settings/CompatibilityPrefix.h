#pragma once
// The game folder as a Windows-compatibility layer's prefix records it. A game
// installed under that layer writes its folder into the prefix's registry
// (<prefix>/system.reg, key "Software\Oakrest\Vaelcrown III\3.5", value "AppPath") as a
// drive path ("C:\Games\Vael3"); the prefix's dosdevices folder maps each drive letter
// to a folder ("dosdevices/c:" -> "../drive_c"). Nothing in the prefix is ever written.
//
// system.reg is text: a "WINE REGISTRY Version 2" line, then sections
//   [Software\\Oakrest\\Vaelcrown III\\3.5] 1702650000
//   "AppPath"="C:\\Games\\Vael3"
// whose key paths are relative to HKEY_LOCAL_MACHINE, with "\\" for a backslash, "\""
// for a quote and "\xHHHH" for a character outside printable ASCII.
#include <optional>
#include <string>
#include <string_view>

namespace klq {

// $WINEPREFIX when set, else $HOME/.wine ("" when neither is known).
std::string compatibilityPrefix();

// The string value `name` of the key `keyPath` (below HKEY_LOCAL_MACHINE, with or
// without a leading backslash; names match ignoring ASCII case) in system.reg text.
// Expandable strings count as strings; other types and absent values give nullopt.
std::optional<std::string> prefixRegistryString(std::string_view systemReg,
                                                std::string_view keyPath, std::string_view name);

// The Linux path of a drive path of the prefix ("C:\Games" -> <prefix>/dosdevices/c:/Games,
// with the letter case of each part as it is on disk); "" when the path has no drive
// letter or the drive is not mapped.
std::string prefixDrivePath(const std::string& prefix, std::string_view windowsPath);

// The game folder recorded in the prefix (the 32-bit view under Wow6432Node as well),
// as an existing folder without a trailing slash; "" when the prefix does not know it.
std::string gameDirFromPrefix(const std::string& prefix);

}  // namespace klq
