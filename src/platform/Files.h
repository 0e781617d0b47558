#pragma once
// File access shared by every feature: whole-file reads, atomic replacement, and
// path lookup that tolerates data authored on a case-insensitive file system.
#include <optional>
#include <string>

namespace klq {

// True when the file system reports anything at the path (file or folder).
bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);

// Reads the whole file; nullopt when it cannot be opened or read. `error` gets the reason.
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr);

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and
// renames it over `path`, keeping the old file's permission bits. On any failure the
// target is left as it was, the temporary file is removed and `error` says why.
bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// Turns every backslash into a slash (paths read from data files written on Windows).
std::string toSlashes(std::string path);

// Joins folder and name with one '/'.
std::string joinPath(const std::string& dir, const std::string& name);

// Returns `path` when it exists; otherwise walks it component by component and takes,
// for each component that does not exist with its exact letter case, the first folder
// entry that matches it ignoring ASCII case. Returns the input unchanged when no
// such entry exists.
std::string resolveCase(const std::string& path);

// The folder part of a path without a trailing slash ("" when it has none).
std::string dirName(const std::string& path);
// The part after the last slash.
std::string baseName(const std::string& path);

}  // namespace klq
