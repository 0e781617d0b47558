/*
 * Reads and writes the user's insert list as two parallel ini sections, where the same number
 * names an item and its caption. Numbers run from 0 and reading stops at the first one without
 * either text, so the writer numbers its entries without gaps.
 */
#include "editor/InsertListFile.h"

#include "settings/IniFile.h"

namespace klq {

std::vector<InsertListEntry> readInsertListFile(const std::string& path) {
  const IniFile ini(path);
  std::vector<InsertListEntry> entries;
  for (int n = 0;; ++n) {
    const std::string key = std::to_string(n);
    InsertListEntry e{ini.readString("Items", key, ""), ini.readString("Captions", key, "")};
    // One text is enough to keep an entry. With keys 0, 1 and 3, entry 3 is not reached.
    if (e.item.empty() && e.caption.empty()) break;
    entries.push_back(std::move(e));
  }
  return entries;
}

bool writeInsertListFile(const std::string& path, const std::vector<InsertListEntry>& entries,
                         std::string* error) {
  IniFile ini(path);
  // Otherwise a shorter list would be followed by the old list's higher numbers.
  ini.eraseSection("Captions");
  ini.eraseSection("Items");
  std::size_t n = 0;
  for (const InsertListEntry& e : entries) {
    // An entry with both texts empty would end the list for every reader: left out.
    if (e.item.empty() && e.caption.empty()) continue;
    const std::string key = std::to_string(n++);
    if (!ini.writeString("Captions", key, e.caption) || !ini.writeString("Items", key, e.item)) {
      if (error) *error = "entry " + key + " holds a line break";
      // Returning before save leaves the file on disk as it was.
      return false;
    }
  }
  return ini.save(error);
}

}  // namespace klq
