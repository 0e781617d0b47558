#pragma once
// InsList.INI: the user's own entries of the fast insert list. Two sections, "Items"
// (the text to insert, as written: no line-break decoding) and "Captions", keyed 0, 1,
// 2, ... Reading stops at the first number whose item and caption are both missing or
// empty; an entry with only one of the two is read with the other empty.
#include <string>
#include <vector>

namespace klq {

struct InsertListEntry {
  std::string item;
  std::string caption;
  bool operator==(const InsertListEntry&) const = default;
};

// The entries of the file at `path` (none when it is missing or unreadable).
std::vector<InsertListEntry> readInsertListFile(const std::string& path);

// Erases both sections and writes `entries` as keys 0, 1, 2, ... in order, keeping the
// file's other lines; an entry whose item and caption are both empty is left out (it
// would hide the entries after it). The file is replaced atomically. False with the reason in `error`
// when it cannot be written (a line break in an item or caption cannot be stored).
bool writeInsertListFile(const std::string& path, const std::vector<InsertListEntry>& entries,
                         std::string* error = nullptr);

}  // namespace klq
