#pragma once
// The recent files of the File > Reopen menu, most recent first, no two entries equal
// ignoring letter case. The settings keep at most kStoredEntries of them.
#include <string>
#include <string_view>
#include <vector>

namespace klq {

class SettingsStore;

class ReopenList {
 public:
  static constexpr int kStoredEntries = 20;

  const std::vector<std::string>& entries() const { return entries_; }
  // Removes every entry equal to path ignoring case, then puts path first.
  void add(std::string_view path);
  void remove(std::string_view path);
  void clear() { entries_.clear(); }

  // The list the settings store keeps ("ReOpen0" upward, up to the first gap, at most
  // kStoredEntries), without entries equal ignoring case.
  void load(const SettingsStore& store);
  // Writes the list through the store, which removes stale higher-numbered values.
  bool save(SettingsStore& store) const;

 private:
  std::vector<std::string> entries_;
};

// The folder offered by the open and save dialogs after a file is opened or saved:
// the folder part of the path with its trailing separator.
std::string workDirOf(std::string_view path);

}  // namespace klq
