#pragma once
// Bookmark tabs under the editor and their store, Bookmarks.ini in the program folder:
// one section per script path, one "line=caption" key per tab.
#include "settings/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace klq {

struct Bookmark {
  int line = 0;         // from 1
  std::string caption;  // text after "line: " on the tab
  std::string tabText() const { return std::to_string(line) + ": " + caption; }
};

// The row of tabs: creation (or load) order, one selected tab.
class BookmarkTabs {
 public:
  static constexpr size_t kCaptionLength = 40;

  const std::vector<Bookmark>& tabs() const { return tabs_; }
  bool empty() const { return tabs_.empty(); }
  int selected() const { return selected_; }  // -1 when empty
  void select(int index);

  // Adds a tab for the line at the end, captioned by the first 40 characters of the
  // selected text, drops any older tab of that line, and selects the new tab.
  void create(int line, std::string_view selectedText);
  // Deletes the selected tab and selects the first one.
  void deleteSelected();
  void remove(int index);
  void clear();
  void assign(std::vector<Bookmark> tabs);
  // Adds delta to the line of every tab whose line is greater than `line`.
  void shiftBelow(int line, int delta);
  std::vector<int> lines() const;
  void setLines(const std::vector<int>& lines);  // same count and order as tabs()

 private:
  std::vector<Bookmark> tabs_;
  int selected_ = -1;
};

// Each change locks the file ("Bookmarks.ini.lock"), re-reads it and rewrites only the
// sections it changes: two running copies keep each other's sections.
class BookmarkStore {
 public:
  BookmarkStore() = default;
  // Opens the store file (a missing file is an empty store) and erases every section
  // whose name is not the path of an existing file; writes the file back when it did.
  explicit BookmarkStore(std::string file);

  // The tabs of a script; keys that are not decimal digits are deleted from the store.
  std::vector<Bookmark> load(std::string_view scriptPath);
  // Rewrites the script's section whole, one key per tab in tab order. A caption is
  // stored up to its first line break (what a reader of the file gets back anyway).
  bool store(std::string_view scriptPath, const std::vector<Bookmark>& tabs, std::string* error = nullptr);

  // Forgets the bookmarks of every file and writes the empty store.
  bool clearAll(std::string* error = nullptr);

  const IniFile& file() const { return ini_; }

 private:
  template <class Change>
  bool modify(Change&& change, std::string* error = nullptr);

  IniFile ini_;
};

}  // namespace klq
