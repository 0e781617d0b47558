#pragma once
// The recent files of the File > Reopen menu, most recent first, no two entries equal
// ignoring letter case. The settings keep at most kStoredEntries of them.
//
// Two running copies share the stored list: each remembers what it added and removed
// since it read the list, and save() replays that onto the list as stored at that
// moment, under the settings store's lock, so the copy that exits last keeps what the
// other one added.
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
  void clear();

  // The list the settings store keeps ("ReOpen0" upward, up to the first gap, at most
  // kStoredEntries), without entries equal ignoring case.
  void load(const SettingsStore& store);
  // Merges this list's additions and removals since the last load or save into the
  // stored list and writes it (the store removes stale higher-numbered values); the
  // list becomes the merged one.
  bool save(SettingsStore& store);

 private:
  struct Change {
    bool added;  // else removed
    std::string path;
  };
  void note(bool added, std::string_view path);

  std::vector<std::string> entries_;
  std::vector<Change> changes_;  // one per path, the latest, in order
};

// The folder offered by the open and save dialogs after a file is opened or saved:
// the folder part of the path with its trailing separator.
std::string workDirOf(std::string_view path);

}  // namespace klq
