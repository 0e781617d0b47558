#pragma once
// The file version text of a Windows program file (the game's .exe and .dll): the
// version resource's first translation from \VarFileInfo\Translation, then
// \StringFileInfo\<lang><codepage>\FileVersion. "?" when the file is not a PE file,
// has no version resource, lists fewer than four bytes of translations, or lacks the
// string. Every offset and size read from the file is checked against the bytes at
// hand, so a damaged or hostile file only ever gives "?".
#include <string>
#include <string_view>

namespace klq {

// Whether the bytes begin like a Windows program file: an "MZ" header whose
// e_lfanew field points to the "PE\0\0" signature.
bool isPeImage(std::string_view bytes);
// The same for a file, reading only its headers; false when it cannot be read.
bool isPeFile(const std::string& path);

// Reads the file at `path`; "?" when it cannot be read.
std::string fileVersion(const std::string& path);
// The same for a file already in memory.
std::string fileVersionFromBytes(std::string_view bytes);

}  // namespace klq
