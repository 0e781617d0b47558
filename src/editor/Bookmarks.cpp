/*
 * Holds the row of bookmark tabs in memory and keeps each script's tabs in an ini section named
 * after its path. The row never touches the disk: load returns a vector of the kind assign takes,
 * and store takes what tabs() returns. The store's constructor, load and store pass modify a
 * callback that edits the freshly read file and tells whether there is anything to save.
 */
#include "editor/Bookmarks.h"

#include "platform/Files.h"

#include <algorithm>

namespace klq {

void BookmarkTabs::select(int index) {
  // An index out of range leaves the selection as it is, so an empty row keeps -1.
  if (index >= 0 && index < static_cast<int>(tabs_.size())) selected_ = index;
}

void BookmarkTabs::create(int line, std::string_view selectedText) {
  // The caption is copied before the erase below, so a view into an older tab's caption is still
  // intact when read.
  Bookmark b{line, std::string(selectedText.substr(0, kCaptionLength))};
  std::erase_if(tabs_, [line](const Bookmark& t) { return t.line == line; });
  tabs_.push_back(std::move(b));
  selected_ = static_cast<int>(tabs_.size()) - 1;
}

void BookmarkTabs::deleteSelected() {
  if (tabs_.empty()) return;
  remove(selected_ < 0 ? 0 : selected_);
}

void BookmarkTabs::remove(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  tabs_.erase(tabs_.begin() + index);
  selected_ = tabs_.empty() ? -1 : 0;
}

void BookmarkTabs::clear() {
  tabs_.clear();
  selected_ = -1;
}

void BookmarkTabs::assign(std::vector<Bookmark> tabs) {
  tabs_ = std::move(tabs);
  selected_ = tabs_.empty() ? -1 : 0;
}

void BookmarkTabs::shiftBelow(int line, int delta) {
  for (auto& t : tabs_)
    if (t.line > line) t.line += delta;
}

std::vector<int> BookmarkTabs::lines() const {
  std::vector<int> out;
  for (const auto& t : tabs_) out.push_back(t.line);
  return out;
}

void BookmarkTabs::setLines(const std::vector<int>& lines) {
  for (size_t i = 0; i < tabs_.size() && i < lines.size(); ++i) tabs_[i].line = lines[i];
}

static bool allDigits(std::string_view s) {
  // all_of is true for an empty range, hence the separate test for an empty key.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every change re-reads the file under its lock and touches only the sections it means
// to change, so two running copies never wipe each other's bookmarks.
template <class Change>
bool BookmarkStore::modify(Change&& change, std::string* error) {
  if (ini_.path().empty()) {
    if (error) *error = "no bookmark file";
    return false;
  }
  // The lock lasts until return, so it covers the reload, the change and the save together.
  FileLock lock(ini_.path());
  ini_.reload();
  if (!ini_.readError().empty()) {
    // Never replace a file that could not be read: its sections would be lost.
    if (error) *error = ini_.readError();
    return false;
  }
  // A callback that returns false changed nothing: the save is skipped and the call still
  // succeeds.
  if (!change(ini_)) return true;
  return ini_.save(error);
}

BookmarkStore::BookmarkStore(std::string file) : ini_(std::move(file)) {
  auto gone = [](const std::string& section) { return !pathExists(section) || isDirectory(section); };
  bool any = false;
  for (const auto& section : ini_.sections()) any = any || gone(section);
  if (!any || ini_.path().empty()) return;
  modify([&](IniFile& ini) {
    bool erased = false;
    for (const auto& section : ini.sections())
      if (gone(section)) erased = ini.eraseSection(section) || erased;
    return erased;
  });
}

std::vector<Bookmark> BookmarkStore::load(std::string_view scriptPath) {
  ini_.reload();  // another running copy may have changed it
  std::vector<Bookmark> tabs;
  std::vector<std::string> bad;
  for (const auto& [key, value] : ini_.entries(scriptPath)) {
    // At most nine digits, 999999999, fit a 32-bit int, so stoi cannot throw.
    int line = 0;
    // Digits only; a number too large for a line is as useless as a word.
    if (!allDigits(key) || key.size() > 9 || (line = std::stoi(key)) < 0) {
      bad.push_back(key);
      continue;
    }
    tabs.push_back({line, value});
  }
  if (!bad.empty() && !ini_.path().empty()) {
    // Bad keys are deleted after the loop, so the entries do not change while it walks them. The
    // tabs are returned even if this clean-up fails.
    modify([&](IniFile& ini) {
      bool changed = false;
      for (const auto& k : bad) changed = ini.deleteKey(scriptPath, k) || changed;
      return changed;
    });
  }
  return tabs;
}

bool BookmarkStore::store(std::string_view scriptPath, const std::vector<Bookmark>& tabs,
                          std::string* error) {
  return modify([&](IniFile& ini) {
    // Erasing first drops the keys of tabs that no longer exist.
    ini.eraseSection(scriptPath);
    for (const auto& t : tabs) {
      std::string caption = t.caption;
      const size_t brk = caption.find_first_of("\r\n");
      if (brk != std::string::npos) caption.resize(brk);
      ini.writeString(scriptPath, std::to_string(t.line), caption);
    }
    return true;
  }, error);
}

bool BookmarkStore::clearAll(std::string* error) {
  for (const auto& section : ini_.sections()) ini_.eraseSection(section);
  return ini_.save(error);
}

}  // namespace klq
