/*
 * Keeps the visible list and a log of pending changes side by side. Adding, removing and clearing
 * update both. Loading refills the list and empties the log. Saving replays the log onto the
 * stored list, then takes the result as its own.
 */
#include "editor/ReopenList.h"

#include "settings/SettingsStore.h"
#include "platform/Text.h"

#include <algorithm>

namespace klq {

namespace {

void removeFrom(std::vector<std::string>& list, std::string_view path) {
  std::erase_if(list, [&](const std::string& e) { return equalsIgnoreCase(e, path); });
}

}  // namespace

void ReopenList::note(bool added, std::string_view path) {
  // Only the latest change of a path matters to the replay.
  std::erase_if(changes_, [&](const Change& c) { return equalsIgnoreCase(c.path, path); });
  changes_.push_back({added, std::string(path)});
}

void ReopenList::add(std::string_view path) {
  removeFrom(entries_, path);
  entries_.insert(entries_.begin(), std::string(path));
  note(true, path);
}

void ReopenList::remove(std::string_view path) {
  removeFrom(entries_, path);
  note(false, path);
}

void ReopenList::clear() {
  // Logs one removal per known entry, not a wipe, so a path another copy stored meanwhile survives
  // the replay.
  for (const std::string& e : entries_) note(false, e);
  entries_.clear();
}

void ReopenList::load(const SettingsStore& store) {
  changes_.clear();
  entries_.clear();
  for (const std::string& v : store.reopenList()) {
    // Keep the no-duplicates rule even for a hand-edited store.
    if (std::none_of(entries_.begin(), entries_.end(),
                     [&](const std::string& e) { return equalsIgnoreCase(e, v); }))
      entries_.push_back(v);
  }
}

bool ReopenList::save(SettingsStore& store) {
  std::vector<std::string> merged;
  const bool saved = store.updateReopenList([&](std::vector<std::string> stored) {
    // Oldest change first, since each addition goes to the front: adding A, then B onto stored C
    // gives B, A, C.
    for (const Change& c : changes_) {
      removeFrom(stored, c.path);
      if (c.added) stored.insert(stored.begin(), c.path);
    }
    if (stored.size() > std::size_t(kStoredEntries)) stored.resize(std::size_t(kStoredEntries));
    merged = stored;
    return stored;
  });
  // After a failed save the log stays, so a later save can replay it.
  if (saved) {
    entries_ = std::move(merged);
    changes_.clear();
  }
  return saved;
}

std::string workDirOf(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash + 1));
}

}  // namespace klq
